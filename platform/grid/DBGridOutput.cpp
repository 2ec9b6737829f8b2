// Column layout storage, export and printing of the grid.

#include "DBGrid.h"

#include "ColumnLayout.h"
#include "DataSetModel.h"
#include "GridHeader.h"
#include "GridTexts.h"
#include "GridView.h"
#include "PrintLayout.h"

#include "platform/db/DataSet.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Grid {

// Building and restoring change widths too and are not the user's. A drag on the titles
// and a fit-to-width header (on every resize of the window) change the layout pixel by
// pixel: those changes are announced once, when the drag ends or the grid is hidden.
void DBGrid::layoutEdited()
{
    // Restoring raises m_restoringLayout for its whole run, so its section moves and widths are
    // not announced; while the grid is hidden, width changes come from building it, not from the
    // user.
    if (m_restoringLayout || !isVisible())
        return;
    // The flag is set even when the announcement waits, so a later announceLayout still emits
    // exactly once.
    m_layoutPending = true;
    // While a section is pressed (a drag in progress) or the header fits its columns to the width,
    // the change waits for hideEvent or a later call; otherwise it is announced at once.
    if (!m_header->isPressed() && !m_fitToWidth)
        announceLayout();
}

void DBGrid::announceLayout()
{
    // Any number of edits between two announcements give one signal; the flag is cleared before
    // emitting, so an edit made by a connected slot sets it afresh.
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    emit columnLayoutChanged();
}

void DBGrid::hideEvent(QHideEvent *event)
{
    // A change still pending from a drag or from fitting to width is emitted before the base class
    // handles the hide.
    announceLayout();
    QWidget::hideEvent(event);
}

QString DBGrid::saveColumnLayout() const
{
    QList<ColumnState> states;
    // The header is walked in visual order, so the saved list keeps the screen order, and each
    // entry is read through its logical index.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        const bool hidden = m_header->isSectionHidden(logical);
        // QHeaderView reports size 0 for a hidden section, so its width is taken from the model's
        // column, and it is restored when the column is shown again.
        const int width = hidden ? m_model->column(logical).width : m_header->sectionSize(logical);
        states.append({m_model->column(logical).fieldName, width, !hidden});
    }
    return serializeColumnLayout(states);
}

void DBGrid::restoreColumnLayout(const QString &layout)
{
    // States come in saved order; a field named there that no column has is skipped.
    const QList<ColumnState> states = parseColumnLayout(layout);
    QList<Column> list = m_model->columns();
    // Set before any section moves, so layoutEdited, reached by these moves and widths, ignores
    // them.
    m_restoringLayout = true;
    int position = 0;
    // Each known field goes to the next visual position in turn, so saved columns lead in saved
    // order and the others keep their order after them: columns A, B, C with the saved layout C, A
    // give C, A, B.
    for (const ColumnState &state : states) {
        const int column = columnIndex(state.field);
        if (column < 0)
            continue;
        list[column].visible = state.visible;
        list[column].width = state.width;
        m_header->moveSection(m_header->visualIndex(column), position++);
    }
    // Visibility and width are stored in the model first, then applyColumnsToHeader copies them
    // onto the header, all before the flag drops.
    m_model->setColumns(list);
    applyColumnsToHeader();
    m_restoringLayout = false;
}

QList<ExportColumn> DBGrid::exportColumns() const
{
    QList<ExportColumn> result;
    // Screen order of the visible columns; a column whose field is not in the dataset is dropped,
    // so the export has one entry per visible bound column.
    for (const int column : visibleColumnOrder()) {
        const int field = m_model->fieldIndex(column);
        if (field < 0)
            continue;
        const Column &c = m_model->column(column);
        // The title's levels are joined into one text; the key list is passed only when the column
        // maps keys to pick texts, otherwise an empty list.
        result.append({m_model->title(column).joined(), field, c.pickList,
                       c.hasKeyList() ? c.keyList : QStringList()});
    }
    return result;
}

ExportTable DBGrid::exportTable() const
{
    // With no dataset, or a closed one, the result is an empty table, which exportToFile and print
    // then work on.
    if (!m_dataSet || !m_dataSet->isActive())
        return {};
    return ExportTable::fromDataSet(*m_dataSet, exportColumns());
}

void DBGrid::exportToFile(const QString &fileName, ExportFormat format) const
{
    // The table is built fresh from the dataset on every call.
    writeExportFile(format, exportTable(), fileName);
}

namespace {

// The screen's text prints no smaller than three quarters of its size.
const double kMinimumScale = 0.75;

struct PrintGeometry
{
    PrintLayout layout;
    QList<double> widths; // points, at the screen's sizes
};

QPageLayout::Orientation orientationOf(const PrintLayout &layout)
{
    return layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

// The visible columns in screen order at their widths on screen, in points.
QList<double> DBGrid::printWidths() const
{
    QList<double> widths;
    // The DPI is clamped to at least 1 so the division cannot fail; at 96 DPI one pixel is 72 / 96
    // = 0.75 points.
    const double pointsPerPixel = 72.0 / qMax(1, logicalDpiX());
    for (const int column : visibleColumnOrder()) {
        // Same filter as exportColumns, so the width at index i belongs to column i of the export
        // table; each width is at least 16 pixels, so a 10-pixel column at 96 DPI prints 16 × 0.75
        // = 12 points wide.
        if (m_model->fieldIndex(column) >= 0)
            widths.append(qMax(16, m_header->sectionSize(column)) * pointsPerPixel);
    }
    return widths;
}

PrintLayout DBGrid::printLayout(const QPrinter &printer) const
{
    // Paper size and margins are both taken in points, the unit of printWidths.
    const QPageLayout page = printer.pageLayout();
    const QSizeF paper = page.pageSize().size(QPageSize::Point);
    const QMarginsF margins = page.margins(QPageLayout::Point);
    // The left and right margins are taken off both the short and the long side, giving the usable
    // width in portrait and in landscape: A4 (about 595 × 842 points) with 36-point margins gives
    // about 523 and 770 points, and layoutForPrint chooses between them.
    const double across = margins.left() + margins.right();
    return layoutForPrint(printWidths(), qMin(paper.width(), paper.height()) - across,
                          qMax(paper.width(), paper.height()) - across, kMinimumScale);
}

// The grid on paper as on the screen: the visible columns at their widths, landscape when
// they are wider than portrait, shrunk to fit down to a readable size and beyond that cut
// into bands of columns on pages of their own; the titles stand on every page, cell texts
// are cut short rather than broken, and the head of a page says when the grid was shrunk or
// cut.
void DBGrid::print(QPrinter *printer) const
{
    const ExportTable table = exportTable();
    const QList<double> widths = printWidths();
    const PrintLayout layout = printLayout(*printer);
    // The orientation is set before painting begins, so the paint rectangle read below already has
    // it.
    printer->setPageOrientation(orientationOf(layout));
    QPainter painter;
    // When painting cannot start on this printer, nothing is printed.
    if (!painter.begin(printer))
        return;
    // Every width in points is multiplied by this: at 1200 DPI one point is about 16.7 device
    // pixels.
    const double dots = printer->resolution() / 72.0; // device pixels per point
    // Only the size of the printable area, in device pixels, is kept; drawing starts at its
    // corner.
    const QRectF area(QPointF(0, 0), printer->pageLayout().paintRectPixels(
                                         printer->resolution()).size());
    QFont text = font();
    // A font sized in pixels reports a point size of -1, so 9 points is used then; the size is
    // multiplied by the scale, so 10 points at scale 0.8 prints at 8.
    text.setPointSizeF((text.pointSizeF() > 0 ? text.pointSizeF() : 9.0) * layout.scale);
    QFont bold = text;
    bold.setBold(true);
    // All heights follow the printed font's line height: a row is 1.3 lines, the titles 2.4, the
    // head 2.6 and the foot 1.6.
    const double line = QFontMetricsF(text, printer).height();
    const double rowHeight = line * 1.3;
    const double titleHeight = line * 2.4;
    const double headHeight = line * 2.6;
    const double footHeight = line * 1.6;
    // Rows that fit between the titles and the foot; at least one, even on a page too small for
    // it.
    const int rowsPerPage = qMax(
        1, int((area.height() - headHeight - titleHeight - footHeight) / rowHeight));
    // Ceiling division, with at least one page so an empty table still prints its titles: 95 rows
    // at 40 per page give 3 row pages.
    const int rowPages = qMax(1, int((table.rows.size() + rowsPerPage - 1) / rowsPerPage));
    // Each row page is printed once per band, and the foot counts over all of them: 3 row pages
    // and 2 bands give 6 pages.
    const int pages = rowPages * int(layout.bands.size());
    int page = 0;
    // For each slice of rows every band is printed before the next slice, so the pages of one row
    // range follow each other.
    for (int rowPage = 0; rowPage < rowPages; ++rowPage) {
        for (const QList<int> &band : layout.bands) {
            if (page > 0)
                printer->newPage();
            ++page;
            painter.setFont(bold);
            QStringList head;
            if (!windowTitle().isEmpty())
                head.append(windowTitle());
            // Band entries are 0-based positions among the printed columns; the head shows them
            // 1-based, with the count of printed columns.
            if (layout.split() && !band.isEmpty())
                head.append(Texts::printColumns().arg(band.first() + 1).arg(band.last() + 1)
                                .arg(widths.size()));
            if (layout.scaled())
                head.append(Texts::printScaled().arg(qRound(layout.scale * 100)));
            painter.drawText(QRectF(0, 0, area.width(), headHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             head.join(QStringLiteral(" \u00B7 ")));
            double x = 0;
            QList<QPair<int, QRectF>> cells;
            for (const int column : band) {
                // The screen width in points is scaled, then turned into device pixels; cells
                // stand side by side from x = 0.
                const double width = widths[column] * layout.scale * dots;
                cells.append({column, QRectF(x, headHeight, width, titleHeight)});
                x += width;
            }
            // The pen is half a point wide, but never less than one device pixel.
            painter.setPen(QPen(Qt::black, qMax(1.0, dots * 0.5)));
            // A title missing from the table leaves its cell blank.
            for (const auto &[column, rect] : std::as_const(cells)) {
                painter.drawRect(rect);
                painter.drawText(rect.adjusted(dots * 2, 0, -dots * 2, 0),
                                 Qt::AlignCenter | Qt::TextWordWrap,
                                 column < table.titles.size() ? table.titles[column] : QString());
            }
            painter.setFont(text);
            const QFontMetricsF metrics(text, printer);
            // The slice of rows for this row page; the last slice can be shorter.
            const int first = rowPage * rowsPerPage;
            const int last = qMin(int(table.rows.size()), first + rowsPerPage);
            for (int row = first; row < last; ++row) {
                const double y = headHeight + titleHeight + (row - first) * rowHeight;
                for (const auto &[column, title] : std::as_const(cells)) {
                    // Each data cell takes its title cell's x and width, so the columns line up
                    // below the titles.
                    const QRectF rect(title.left(), y, title.width(), rowHeight);
                    painter.drawRect(rect);
                    const QRectF inner = rect.adjusted(dots * 2, 0, -dots * 2, 0);
                    // A row with fewer cells than columns prints the rest blank.
                    const QString cell = column < table.rows[row].size()
                                             ? table.rows[row][column].text : QString();
                    // Columns of a numeric kind are right-aligned, as on screen.
                    const bool number = column < table.kinds.size()
                                        && Db::isNumberKind(table.kinds[column]);
                    // simplified() folds line breaks and runs of spaces into single spaces, so a
                    // cell stays on one line, then an ellipsis cuts it to the cell's inner width.
                    painter.drawText(inner, Qt::AlignVCenter
                                                | (number ? Qt::AlignRight : Qt::AlignLeft),
                                     metrics.elidedText(cell.simplified(), Qt::ElideRight,
                                                        inner.width()));
                }
            }
            // Page numbers count across row pages and bands alike.
            painter.drawText(QRectF(0, area.height() - footHeight, area.width(), footHeight),
                             Qt::AlignRight | Qt::AlignBottom,
                             Texts::pageNumber().arg(page).arg(pages));
        }
    }
    painter.end();
}

void DBGrid::printPreview()
{
    // The orientation is chosen from the grid's widths and the printer's default page before the
    // dialog opens.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientationOf(printLayout(printer)));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(Texts::printTitle());
    // Each paint request runs print again, which recomputes the layout for the page now set and
    // sets the orientation again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { print(target); });
    dialog.exec();
}

} // namespace Grid
