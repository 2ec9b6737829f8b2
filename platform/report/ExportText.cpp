/*
 * Flattens prepared pages into plain text. pageLines walks each band's frames: ordinary non-blank
 * blocks become lines, table rows become tab-separated cell texts, and nested frames are walked
 * recursively; non-breaking spaces then become spaces. plainText joins the pages with form-feed
 * lines. TextPageWriter streams the same lines to an ExportFile, and writeAll drives any
 * PageWriter through every page in order and then finish.
 */
#include "ReportExport.h"

#include "ExportFile.h"

#include "ReportError.h"
#include "ReportTexts.h"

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
            // A spanned cell answers cellAt for every position it covers, so it is taken only at
            // its top-left position and appears once.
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

// The lines of one page.
QStringList pageLines(const PreparedReport &report, int page)
{
    QStringList lines;
    const PreparedPage laidOut = report.laidOutPage(page);
    for (const PlacedBand &band : laidOut.bands) {
        if (!band.continued)
            appendFrame(lines, band.document->rootFrame());
    }
    for (QString &line : lines)
        line.replace(QChar::Nbsp, QLatin1Char(' '));
    return lines;
}

class TextPageWriter : public PageWriter
{
public:
    explicit TextPageWriter(const QString &fileName)
        : m_file(fileName)
    {
    }

    void addPage(const PreparedReport &report, int page) override
    {
        QStringList lines = pageLines(report, page);
        // A form-feed line goes before every page after the first, matching plainText.
        if (m_pages++ > 0)
            lines.prepend(QStringLiteral("\f"));
        for (const QString &line : std::as_const(lines))
            m_file.write((line + QLatin1Char('\n')).toUtf8());
    }

    void finish() override
    {
        // An empty report still writes one newline, the same text plainText gives for no pages.
        if (m_pages == 0)
            m_file.write("\n");
        m_file.commit();
    }

private:
    ExportFile m_file;
    int m_pages = 0;
};

} // namespace

QString plainText(const PreparedReport &report)
{
    QStringList lines;
    for (int page = 0; page < report.pages.size(); ++page) {
        if (page > 0)
            lines.append(QStringLiteral("\f"));
        lines += pageLines(report, page);
    }
    // Lines are joined by newlines, and a final newline ends the text.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::unique_ptr<PageWriter> textWriter(const QString &fileName)
{
    return std::make_unique<TextPageWriter>(fileName);
}

void toText(const PreparedReport &report, const QString &fileName)
{
    writeAll(report, *textWriter(fileName));
}

void writeAll(const PreparedReport &report, PageWriter &writer)
{
    // Pages go to the writer in order, and finish runs only after the last one.
    for (int page = 0; page < report.pages.size(); ++page)
        writer.addPage(report, page);
    writer.finish();
}

} // namespace Rpt::ReportExport
