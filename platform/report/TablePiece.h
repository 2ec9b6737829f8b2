#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QString>

#include <memory>

class QFont;
class QPainter;

namespace Rpt {

// The part of a table that goes on one page: rows of cells in columns of fixed widths, with
// a line around every cell. It paints itself straight from its texts, and gives the same
// table as HTML for the exports that read documents (text, HTML, ODT) and for the search.
// Sizes are layout pixels (PreparedReport::layoutDpi). Immutable; painting lays the text out
// in fonts of the painting thread.
class TablePiece
{
public:
    struct Cell
    {
        QString text;
        bool bold = false;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    using Row = QList<Cell>;

    static constexpr qreal padding = 3;

    // `rowHeights` from rowHeight().
    TablePiece(const PageSetup &page, QList<qreal> columnWidths, QList<Row> rows,
               QList<qreal> rowHeights);

    qreal width() const;
    qreal height() const { return m_height; }
    QString html() const;
    // The piece at the painter's origin, in layout pixels.
    void paint(QPainter &painter) const;

    // Measures texts in the page's font on one thread.
    class Measure
    {
    public:
        explicit Measure(const PageSetup &page);
        ~Measure();
        // The width of a text on one line.
        qreal textWidth(const QString &text, bool bold) const;
        // A row's height with its texts wrapped in these columns.
        qreal rowHeight(const Row &row, const QList<qreal> &widths) const;

    private:
        struct Fonts;
        PageSetup m_page;
        std::unique_ptr<Fonts> m_fonts;
    };

private:
    PageSetup m_page;
    QList<qreal> m_widths;
    QList<Row> m_rows;
    QList<qreal> m_heights;
    qreal m_height = 0;
};

} // namespace Rpt
