#pragma once

#include "PreparedReport.h"

#include <QString>

#include <memory>

class QPainter;
class QTextDocument;

namespace Rpt::ReportExport {

// Writers of a prepared report. Each throws ReportError when the file cannot be written.

// Writes a report's pages into a file one at a time, as they are prepared (see
// PrepareControl::pageMade) or from a prepared report; finish() completes the file.
class PageWriter
{
public:
    virtual ~PageWriter() = default;
    virtual void addPage(const PreparedReport &report, int page) = 0;
    virtual void finish() = 0;
};

// Pages as they are laid out, with the page's paper and margins.
std::unique_ptr<PageWriter> pdfWriter(const PageSetup &page, const QString &fileName,
                                      const QString &title = {});
// One HTML file, a block per page.
std::unique_ptr<PageWriter> htmlWriter(const PageSetup &page, const QString &fileName,
                                       const QString &title = {});
// Plain UTF-8 text: see plainText().
std::unique_ptr<PageWriter> textWriter(const QString &fileName);
// Every page of a prepared report, then finish().
void writeAll(const PreparedReport &report, PageWriter &writer);

// Pages as they are laid out, with the template's paper and margins.
void toPdf(const PreparedReport &report, const QString &fileName, const QString &title = {});
// One HTML file, a block per page.
void toHtml(const PreparedReport &report, const QString &fileName, const QString &title = {});
// An OpenDocument text, a page break before every page but the first.
void toOdt(const PreparedReport &report, const QString &fileName);
// Plain UTF-8 text: see plainText().
void toText(const PreparedReport &report, const QString &fileName);

// The report as text: a line per paragraph, table rows with their cells joined by a tab,
// empty paragraphs left out, a form feed ("\f") line between pages.
QString plainText(const PreparedReport &report);
// One page painted at `painter`'s origin, in layout pixels scaled by `scale`; the origin is
// the top-left corner of the printable area. For the preview and printing.
void paintPage(QPainter &painter, const PreparedReport &report, int page, qreal scale);
// All pages as one flowing document, page breaks between pages.
std::unique_ptr<QTextDocument> flowDocument(const PreparedReport &report);

} // namespace Rpt::ReportExport
