/*
 * Turns a CrossTable into a grid of printable cells, measures that grid once, and then hands out
 * page-sized pieces of it. The constructor fills m_rows first: the title row, each body row, then
 * the total row. It then measures every column's width, every row's height and the split of the
 * value columns into parts, so measure depends on buildRows having run. piece reads only this
 * stored state. It takes the columns of one part and the rows that fit from a given body row,
 * always adds the title row first, and reports where the next piece starts.
 */
#include "CrossTableLayout.h"

#include "ReportTexts.h"

#include <algorithm>

namespace Rpt {

namespace {

// The cap is applied after padding, so on a page 500 wide the row-title column is at most 200 in
// all, and longer titles wrap inside that.
constexpr qreal titleShare = 0.4; // of the page's width, at most, for the row titles
constexpr qreal slack = 2;        // beyond a text's measured width, for rounding

} // namespace

CrossTableLayout::CrossTableLayout(const CrossTable &table, const PageSetup &page,
                                   qreal pageWidth)
    : m_page(page)
{
    buildRows(table);
    measure(pageWidth);
}

void CrossTableLayout::buildRows(const CrossTable &table)
{
    using Cell = TablePiece::Cell;
    // The same total title heads the total column and starts the total row.
    const QString total = Texts::totalTitle();
    const QString corner = table.cornerText;
    TablePiece::Row header{Cell{corner, true, Qt::AlignLeft}};
    for (const QString &title : table.columnTitles)
        header.append(Cell{title, true, Qt::AlignHCenter});
    if (table.hasTotalColumn)
        header.append(Cell{total, true, Qt::AlignHCenter});
    m_rows.append(header);
    for (qsizetype r = 0; r < table.rowTitles.size(); ++r) {
        TablePiece::Row row{Cell{table.rowTitles.at(r), false, Qt::AlignLeft}};
        // measure reads every row up to the title row's column count, so each row of cells needs
        // one text per column title, and rowTotals and columnTotals must match the rows and
        // columns whenever the table has those totals.
        for (const QString &text : table.cells.at(r))
            row.append(Cell{text, false, Qt::AlignRight});
        if (table.hasTotalColumn)
            row.append(Cell{table.rowTotals.at(r), true, Qt::AlignRight});
        m_rows.append(row);
    }
    if (table.hasTotalRow) {
        // Every cell of the total row is bold, like the total column.
        TablePiece::Row row{Cell{total, true, Qt::AlignLeft}};
        for (const QString &text : table.columnTotals)
            row.append(Cell{text, true, Qt::AlignRight});
        if (table.hasTotalColumn)
            row.append(Cell{table.grandTotal, true, Qt::AlignRight});
        m_rows.append(row);
    }
}

void CrossTableLayout::measure(qreal pageWidth)
{
    const TablePiece::Measure measure(m_page);
    // The title row is always present, so first() is safe and gives the column count: the row
    // titles, one column per column title, and the total column if there is one.
    const qsizetype columns = m_rows.first().size();
    m_widths.fill(0, columns);
    for (const TablePiece::Row &row : std::as_const(m_rows)) {
        for (qsizetype c = 0; c < columns; ++c)
            m_widths[c] = qMax(m_widths.at(c),
                               measure.textWidth(row.at(c).text, row.at(c).bold));
    }
    // A text w wide gives a column of w + 2 × padding + 2.
    for (qreal &width : m_widths)
        width += 2 * TablePiece::padding + slack;
    m_widths[0] = qMin(m_widths.at(0), pageWidth * titleShare);
    // Heights are measured after the title column is capped, so a wrapped row title makes its row
    // taller.
    for (const TablePiece::Row &row : std::as_const(m_rows))
        m_heights.append(measure.rowHeight(row, m_widths));

    // parts of as many value columns as fit beside the row titles
    const qreal room = pageWidth - m_widths.at(0);
    QList<int> part{0};
    qreal used = 0;
    // The columns are split greedily. With room 300 and value widths 120, 120 and 120, the first
    // two columns use 240, the third would make 360, and so the parts are {0,1,2} and {0,3}. The
    // part.size() > 1 check always places at least one value column in a part, even one wider than
    // the room.
    for (int c = 1; c < columns; ++c) {
        if (part.size() > 1 && used + m_widths.at(c) > room) {
            m_parts.append(part);
            part = {0};
            used = 0;
        }
        part.append(c);
        used += m_widths.at(c);
    }
    // The last part is always kept. A table with no value columns gets the single part {0}.
    m_parts.append(part);
}

std::shared_ptr<const TablePiece> CrossTableLayout::piece(int part, int first, qreal room,
                                                          bool force, int *next) const
{
    const QList<int> &columns = m_parts.at(part);
    // The title row's height plus one is counted before any body row.
    qreal height = m_heights.first() + 1;
    int last = first;
    // Body row b lives at m_rows[b + 1] and m_heights[b + 1], because index 0 is the title row.
    while (last < bodyRowCount() && height + m_heights.at(last + 1) <= room) {
        height += m_heights.at(last + 1);
        ++last;
    }
    // When not even one body row fits, the result is null, unless force is set. In that case one
    // row is taken anyway, and the piece overflows the room.
    if (last == first && first < bodyRowCount()) {
        if (!force)
            return nullptr;
        ++last;
    }
    // Past the last body row, the piece is the title row alone. It is given only if it fits or
    // force is set.
    if (first >= bodyRowCount() && height > room && !force)
        return nullptr;
    QList<qreal> widths;
    for (int c : columns)
        widths.append(m_widths.at(c));
    QList<TablePiece::Row> rows;
    QList<qreal> heights;
    auto take = [&](int r) {
        TablePiece::Row row;
        for (int c : columns)
            row.append(m_rows.at(r).at(c));
        rows.append(row);
        heights.append(m_heights.at(r));
    };
    take(0);
    for (int b = first; b < last; ++b)
        take(b + 1);
    *next = last;
    return std::make_shared<TablePiece>(m_page, widths, rows, heights);
}

} // namespace Rpt
