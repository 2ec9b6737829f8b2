#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// A workbook as the other reader saw it: its sheet names and, per sheet, rows of cell texts.
struct ReadBook
{
    QStringList sheets;
    QList<QList<QStringList>> rows;
    QString error; // the reader's complaint; empty when it read the file
};

// Runs a python3 script that reads the file at `path` with a reader of another make and
// prints JSON; returns what it printed. `error` gets the reader's complaint, empty when it
// read the file.
inline QJsonObject runPythonReader(const char *script, const QString &path, QString &error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        error = QString::fromUtf8(python.readAllStandardError());
        if (error.isEmpty())
            error = QStringLiteral("python3 did not finish reading %1").arg(path);
        return {};
    }
    error.clear();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The sheets of the reader's JSON: rows of cell texts.
inline QList<QList<QStringList>> sheetRows(const QJsonArray &sheets)
{
    QList<QList<QStringList>> result;
    for (const QJsonValue &sheet : sheets) {
        QList<QStringList> rows;
        for (const QJsonValue &row : sheet.toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells.append(cell.toString());
            rows.append(cells);
        }
        result.append(rows);
    }
    return result;
}

// Runs the script and fills `book` from its JSON ("names", "sheets"); returns the JSON for
// what else the script printed.
inline QJsonObject readBook(const char *script, const QString &path, ReadBook &book)
{
    const QJsonObject result = runPythonReader(script, path, book.error);
    for (const QJsonValue &name : result[QStringLiteral("names")].toArray())
        book.sheets.append(name.toString());
    book.rows = sheetRows(result[QStringLiteral("sheets")].toArray());
    return result;
}
