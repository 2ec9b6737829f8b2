#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// An .xls file as python3-xlrd, a reader of another make, sees it: the sheet names and, per
// sheet, rows of cells written "text:…", "number:…" (two decimals) or "date:dd.mm.yyyy".
struct XlsBook
{
    QStringList sheets;
    QList<QList<QStringList>> rows;
    QString error; // the reader's complaint; empty when it read the file
};

inline XlsBook readXls(const QString &path)
{
    static const char script[] =
        "import json, sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "def text(cell):\n"
        "    if cell.ctype == xlrd.XL_CELL_DATE:\n"
        "        y, m, d = xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]\n"
        "        return 'date:%02d.%02d.%04d' % (d, m, y)\n"
        "    if cell.ctype == xlrd.XL_CELL_NUMBER:\n"
        "        return 'number:%.2f' % cell.value\n"
        "    return 'text:' + str(cell.value)\n"
        "sheets = [[[text(sheet.cell(r, c)) for c in range(sheet.ncols)]\n"
        "           for r in range(sheet.nrows)] for sheet in book.sheets()]\n"
        "print(json.dumps({'names': book.sheet_names(), 'sheets': sheets}, ensure_ascii=False))\n";
    XlsBook book;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        book.error = QString::fromUtf8(python.readAllStandardError());
        if (book.error.isEmpty())
            book.error = QStringLiteral("python3 with xlrd did not finish");
        return book;
    }
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue &name : result[QStringLiteral("names")].toArray())
        book.sheets.append(name.toString());
    for (const QJsonValue &sheet : result[QStringLiteral("sheets")].toArray()) {
        QList<QStringList> rows;
        for (const QJsonValue &row : sheet.toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells.append(cell.toString());
            rows.append(cells);
        }
        book.rows.append(rows);
    }
    return book;
}
