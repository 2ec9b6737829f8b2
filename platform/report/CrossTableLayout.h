#pragma once

#include "CrossTable.h"
#include "TablePiece.h"

#include <memory>

namespace Rpt {

// Cuts a cross table into the pieces its pages print. The columns are as wide as their
// widest text; the row titles take at most two fifths of the page and wrap there. A table
// wider than the page is printed in parts of as many columns as fit, one part after the
// other, each with the row titles; each piece repeats the column titles above its rows.
// Body rows are the table's rows followed by the total row, when it has one.
class CrossTableLayout
{
public:
    CrossTableLayout(const CrossTable &table, const PageSetup &page, qreal pageWidth);

    int partCount() const { return int(m_parts.size()); }
    int bodyRowCount() const { return int(m_rows.size()) - 1; }

    // The piece of a part from body row `first`: the column titles and as many rows as fit in
    // `room`, and at least one when `force`; null when not even one fits. `next` takes the
    // body row after the piece's last.
    std::shared_ptr<const TablePiece> piece(int part, int first, qreal room, bool force,
                                            int *next) const;

private:
    void buildRows(const CrossTable &table);
    void measure(qreal pageWidth);

    PageSetup m_page;
    QList<TablePiece::Row> m_rows;  // the column titles, then the body rows; every column
    QList<qreal> m_heights;         // of m_rows
    QList<qreal> m_widths;          // of every column: row titles, values, total
    QList<QList<int>> m_parts;      // the columns of each part, the row titles' first
};

} // namespace Rpt
