#include "ReportExport.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include <QFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace Rpt::ReportExport {

namespace {

QString cellText(const QTextTableCell &cell)
{
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().isValid())
            parts.append(it.currentBlock().text().trimmed());
    }
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

void appendTable(QStringList &lines, QTextTable *table)
{
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() == row && cell.column() == column)
                cells.append(cellText(cell));
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
}

void appendFrame(QStringList &lines, QTextFrame *frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            appendTable(lines, table);
        else if (it.currentFrame())
            appendFrame(lines, it.currentFrame());
        else if (!it.currentBlock().text().trimmed().isEmpty())
            lines.append(it.currentBlock().text());
    }
}

} // namespace

QString plainText(const PreparedReport &report)
{
    QStringList lines;
    for (int page = 0; page < report.pages.size(); ++page) {
        if (page > 0)
            lines.append(QStringLiteral("\f"));
        for (const PlacedBand &band : report.pages.at(page).bands) {
            if (!band.continued)
                appendFrame(lines, band.document->rootFrame());
        }
    }
    for (QString &line : lines)
        line.replace(QChar::Nbsp, QLatin1Char(' '));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void toText(const PreparedReport &report, const QString &fileName)
{
    QFile file(fileName);
    const QByteArray bytes = plainText(report).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size())
        throw ReportError(Texts::exportError().arg(fileName));
}

} // namespace Rpt::ReportExport
