#include "ReportExport.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>

namespace Rpt::ReportExport {

namespace {

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit())
        throw ReportError(Texts::exportError().arg(fileName));
}

QString pageStyle(const PreparedReport &report)
{
    const QRectF area = report.page.pageLayout().paintRect(QPageLayout::Millimeter);
    return QStringLiteral("body { font-family: '%1'; font-size: %2pt; }\n"
                          ".page { width: %3mm; min-height: %4mm; margin: 0 auto 10mm auto; }\n"
                          ".page + .page { page-break-before: always; }\n")
        .arg(report.page.fontFamily)
        .arg(report.page.fontSize)
        .arg(area.width())
        .arg(area.height());
}

} // namespace

void toHtml(const PreparedReport &report, const QString &fileName, const QString &title)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                       .arg(title.toHtmlEscaped(), pageStyle(report));
    for (const PreparedPage &page : report.pages) {
        html += QStringLiteral("<div class=\"page\">\n");
        for (const PlacedBand &band : page.bands) {
            if (!band.continued)
                html += QStringLiteral("<div class=\"band\">") + band.html
                        + QStringLiteral("</div>\n");
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    writeFile(fileName, html.toUtf8());
}

std::unique_ptr<QTextDocument> flowDocument(const PreparedReport &report)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    bool first = true;
    for (const PreparedPage &page : report.pages) {
        bool pageStart = true;
        for (const PlacedBand &band : page.bands) {
            if (band.continued)
                continue;
            if (!first) {
                QTextBlockFormat format;
                if (pageStart)
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(format);
            }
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
    if (!writer.write(document.get()))
        throw ReportError(Texts::exportError().arg(fileName));
}

} // namespace Rpt::ReportExport
