/*
 * Paints prepared pages with QPainter for the PDF writer. paintPage scales layout units to the
 * device's resolution and shifts each band so that its visible slice starts at the band's top.
 * Pattern bands and table pieces paint themselves; other bands draw their QTextDocument, clipped
 * only when needed. PdfPageWriter begins its painter on the QPdfWriter when constructed, starts a
 * new page before every page except the first, and ends the painter in finish, which completes the
 * PDF.
 */
#include "ReportExport.h"

#include "BandPattern.h"
#include "ReportError.h"
#include "ReportTexts.h"
#include "TablePiece.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace Rpt::ReportExport {

void paintPage(QPainter &painter, const PreparedReport &report, int page, qreal scale)
{
    const QSizeF size = report.contentSize();
    const PreparedPage laidOut = report.laidOutPage(page, PreparedReport::Use::Painting);
    for (const PlacedBand &band : laidOut.bands) {
        painter.save();
        // The scale is device resolution divided by layoutDpi. It is applied per band inside save
        // and restore, so it never compounds.
        painter.scale(scale, scale);
        // A band with top 100 and offset 40 draws its content from y 60, so content y 40 lands on
        // the page at 100.
        painter.translate(0, band.top - band.offset);
        if (band.pattern) {
            band.pattern->paint(painter, band.cells, band.height);
            // Each early exit restores the save made at the top of the loop.
            painter.restore();
            continue;
        }
        if (band.table) {
            band.table->paint(painter);
            painter.restore();
            continue;
        }
        // a whole band within the page's width needs no clipping, which every PDF page would
        // otherwise carry once per band
        const QSizeF whole = band.document->size();
        // A band is clipped when it starts partway down, ends early, or is wider than the content.
        // The 0.5 tolerance keeps rounding from triggering a clip.
        const bool cut = band.offset > 0 || band.height < whole.height() - 0.5
                         || whole.width() > size.width() + 0.5;
        // An empty rectangle draws the whole document without clipping.
        band.document->drawContents(&painter, cut ? QRectF(0, band.offset, size.width(),
                                                           band.height)
                                                  : QRectF());
        painter.restore();
    }
}

namespace {

class PdfPageWriter : public PageWriter
{
public:
    PdfPageWriter(const PageSetup &page, const QString &fileName, const QString &title)
        : m_writer(fileName)
        , m_fileName(fileName)
    {
        m_writer.setTitle(title);
        m_writer.setCreator(QCoreApplication::applicationName());
        m_writer.setPageLayout(page.pageLayout());
        if (!m_painter.begin(&m_writer))
            throw ReportError(Texts::exportError().arg(fileName));
    }

    void addPage(const PreparedReport &report, int page) override
    {
        // The post-increment skips newPage for the first page only, since the writer already has a
        // page open.
        if (m_pages++ > 0)
            m_writer.newPage();
        paintPage(m_painter, report, page, m_writer.resolution() / PreparedReport::layoutDpi);
    }

    void finish() override
    {
        // A failed end means the PDF was not completed, and this is reported with the file name.
        if (!m_painter.end())
            throw ReportError(Texts::exportError().arg(m_fileName));
    }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
    QString m_fileName;
    int m_pages = 0;
};

} // namespace

std::unique_ptr<PageWriter> pdfWriter(const PageSetup &page, const QString &fileName,
                                      const QString &title)
{
    return std::make_unique<PdfPageWriter>(page, fileName, title);
}

void toPdf(const PreparedReport &report, const QString &fileName, const QString &title)
{
    writeAll(report, *pdfWriter(report.page, fileName, title));
}

} // namespace Rpt::ReportExport
