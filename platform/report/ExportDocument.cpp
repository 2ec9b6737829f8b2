/*
 * Writes prepared reports as HTML or as ODF text. The HTML writer streams through ExportFile. Its
 * constructor writes the head with CSS sized to the page, each addPage appends one page div of the
 * bands' stored HTML, and finish closes the markup and commits, so the file takes its name only if
 * finish is reached. The ODF path instead merges the laid-out pages into one QTextDocument and
 * hands it to QTextDocumentWriter, which writes straight to the file name.
 */
#include "ReportExport.h"

#include "ExportFile.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>

namespace Rpt::ReportExport {

namespace {

QString pageStyle(const PageSetup &page)
{
    // The printable area inside the margins, in millimetres, sets each page div's width and
    // minimum height.
    const QRectF area = page.pageLayout().paintRect(QPageLayout::Millimeter);
    return QStringLiteral("body { font-family: '%1'; font-size: %2pt; }\n"
                          ".page { width: %3mm; min-height: %4mm; margin: 0 auto 10mm auto; }\n"
                          ".page + .page { page-break-before: always; }\n")
        .arg(page.fontFamily)
        .arg(page.fontSize)
        .arg(area.width())
        .arg(area.height());
}

class HtmlPageWriter : public PageWriter
{
public:
    HtmlPageWriter(const PageSetup &page, const QString &fileName, const QString &title)
        : m_file(fileName)
    {
        // The title is HTML-escaped; the style text is inserted as it is.
        write(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                             "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                  .arg(title.toHtmlEscaped(), pageStyle(page)));
    }

    // The bands as they were filled in: no layout needed.
    void addPage(const PreparedReport &report, int page) override
    {
        QString html = QStringLiteral("<div class=\"page\">\n");
        for (const PlacedBand &band : report.pages.at(page).bands) {
            // A band marked continued is left out, so each band's HTML is written once.
            if (!band.continued)
                html += QStringLiteral("<div class=\"band\">") + band.html
                        + QStringLiteral("</div>\n");
        }
        html += QStringLiteral("</div>\n");
        write(html);
    }

    void finish() override
    {
        write(QStringLiteral("</body>\n</html>\n"));
        m_file.commit();
    }

private:
    void write(const QString &text) { m_file.write(text.toUtf8()); }

    ExportFile m_file;
};

} // namespace

std::unique_ptr<PageWriter> htmlWriter(const PageSetup &page, const QString &fileName,
                                       const QString &title)
{
    return std::make_unique<HtmlPageWriter>(page, fileName, title);
}

void toHtml(const PreparedReport &report, const QString &fileName, const QString &title)
{
    // The writer returned by htmlWriter lives only until writeAll returns.
    writeAll(report, *htmlWriter(report.page, fileName, title));
}

std::unique_ptr<QTextDocument> flowDocument(const PreparedReport &report)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // No block is inserted before the very first band, so the document does not open with an empty
    // paragraph. Each later band gets a new block, and the first band of every later page gets a
    // page break before it.
    bool first = true;
    for (int index = 0; index < report.pages.size(); ++index) {
        bool pageStart = true;
        const PreparedPage page = report.laidOutPage(index);
        for (const PlacedBand &band : page.bands) {
            if (band.continued)
                continue;
            if (!first) {
                QTextBlockFormat format;
                if (pageStart)
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(format);
            }
            // The band's whole document is copied in as a fragment at the cursor.
            cursor.insertFragment(QTextDocumentFragment(band.document.get()));
            first = false;
            pageStart = false;
        }
    }
    return document;
}

void toOdt(const PreparedReport &report, const QString &fileName)
{
    const std::unique_ptr<QTextDocument> document = flowDocument(report);
    QTextDocumentWriter writer(fileName, "odf");
    // Any failure of the writer becomes ReportError naming the file.
    if (!writer.write(document.get()))
        throw ReportError(Texts::exportError().arg(fileName));
}

} // namespace Rpt::ReportExport
