/*
 * A TablePiece holds one page's rows with column widths and row heights fixed in advance. Measure
 * computes those heights on one thread, with cached fonts, metrics and a one-line height per face,
 * and lays text out only when a cell's text is wider than its room. Painting lays every non-empty
 * cell out again in the painting thread's fonts, then draws the grid over the text. html() gives
 * the same rows as an HTML table.
 */
#include "TablePiece.h"

#include "FontFamilies.h"
#include "PreparedReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <numeric>

namespace Rpt {

namespace {

// Grid pen width in layout pixels. Painting starts at half of it, so the outer lines fall fully
// inside the piece.
constexpr qreal lineWidth = 0.75;

QFont cellFont(const PageSetup &page, bool bold)
{
    QFont font = FontFamilies::layoutFont(page.fontFamily, page.fontSize);
    font.setBold(bold);
    return font;
}

// Lays the text out in lines of `width` (no wrapping when it is 0) and returns its height.
qreal layOut(QTextLayout &layout, const QString &text, const QFont &font, qreal width,
             Qt::Alignment alignment)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(alignment);
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                 : QTextOption::NoWrap);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The leading is included, so line heights add up to the spacing the text is drawn with.
        line.setLeadingIncluded(true);
        line.setLineWidth(width > 0 ? width : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

TablePiece::TablePiece(const PageSetup &page, QList<qreal> columnWidths, QList<Row> rows,
                       QList<qreal> rowHeights)
    : m_page(page)
    , m_widths(std::move(columnWidths))
    , m_rows(std::move(rows))
    , m_heights(std::move(rowHeights))
{
    // The sum of the row heights plus one line width for the bottom rule; rows of 20 and 25 give
    // 45.75.
    m_height = std::accumulate(m_heights.cbegin(), m_heights.cend(), qreal(0)) + lineWidth;
}

qreal TablePiece::width() const
{
    return std::accumulate(m_widths.cbegin(), m_widths.cend(), qreal(0));
}

struct TablePiece::Measure::Fonts
{
    QFont font[2];
    QFontMetricsF metrics[2];
    qreal lineHeight[2];
};

TablePiece::Measure::Measure(const PageSetup &page)
    : m_page(page)
{
    const QFont plain = cellFont(page, false);
    const QFont bold = cellFont(page, true);
    QPaintDevice *device = PreparedReport::layoutDevice();
    // Index 0 is the plain face and 1 the bold one, in all three arrays.
    m_fonts.reset(new Fonts{{plain, bold},
                            {QFontMetricsF(plain, device), QFontMetricsF(bold, device)},
                            {0, 0}});
    for (int i = 0; i < 2; ++i) {
        QTextLayout layout(QString(), QFont(), device);
        // The height of a one-line "0" layout, used for any cell that fits on one line without
        // laying its text out.
        m_fonts->lineHeight[i] = layOut(layout, QStringLiteral("0"), m_fonts->font[i], 0,
                                        Qt::AlignLeft);
    }
}

TablePiece::Measure::~Measure() = default;

qreal TablePiece::Measure::textWidth(const QString &text, bool bold) const
{
    return m_fonts->metrics[bold ? 1 : 0].horizontalAdvance(text);
}

qreal TablePiece::Measure::rowHeight(const Row &row, const QList<qreal> &widths) const
{
    qreal height = 0;
    for (qsizetype c = 0; c < row.size() && c < widths.size(); ++c) {
        const Cell &cell = row.at(c);
        const int face = cell.bold ? 1 : 0;
        // The room is the column less padding on both sides: a 60-pixel column leaves 54.
        const qreal room = widths.at(c) - 2 * padding;
        qreal needed = m_fonts->lineHeight[face];
        // Only text wider than the room is laid out with wrapping; shorter text counts as one
        // line.
        if (textWidth(cell.text, cell.bold) > room) {
            QTextLayout layout(QString(), QFont(), PreparedReport::layoutDevice());
            needed = layOut(layout, cell.text, m_fonts->font[face], room, cell.alignment);
        }
        height = qMax(height, needed);
    }
    // Cells past the last width are ignored; a tallest cell of 14 gives a row of 20.
    return height + 2 * padding;
}

QString TablePiece::html() const
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" "
                                  "style=\"border-collapse: collapse\">\n")
                       .arg(padding);
    for (const Row &row : m_rows) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < row.size(); ++c) {
            const Cell &cell = row.at(c);
            // AlignRight is tested first, so it wins when both right and centre flags are set.
            const QString align = cell.alignment & Qt::AlignRight    ? QStringLiteral("right")
                                  : cell.alignment & Qt::AlignHCenter ? QStringLiteral("center")
                                                                       : QStringLiteral("left");
            // Escaped so cell text cannot form markup.
            QString text = cell.text.toHtmlEscaped();
            if (cell.bold)
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            html += QStringLiteral("<td width=\"%1\" align=\"%2\">%3</td>")
                        .arg(qRound(m_widths.value(c)))
                        .arg(align, text);
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>");
}

void TablePiece::paint(QPainter &painter) const
{
    const QFont fonts[] = {cellFont(m_page, false), cellFont(m_page, true)};
    const QColor ink = QPalette().color(QPalette::Text);
    painter.setPen(ink);
    qreal top = lineWidth / 2;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        qreal left = lineWidth / 2;
        for (qsizetype c = 0; c < row.size() && c < m_widths.size(); ++c) {
            const Cell &cell = row.at(c);
            if (!cell.text.isEmpty()) {
                QTextLayout layout(QString(), QFont(), PreparedReport::layoutDevice());
                layOut(layout, cell.text, fonts[cell.bold ? 1 : 0], m_widths.at(c) - 2 * padding,
                       cell.alignment);
                // Text is drawn inset by the padding from the cell's top-left corner.
                layout.draw(&painter, QPointF(left + padding, top + padding));
            }
            left += m_widths.at(c);
        }
        top += m_heights.at(r);
    }
    // the lines: every row's top, the bottom, and every column's edges
    painter.setPen(QPen(ink, lineWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal right = lineWidth / 2 + width();
    // m_height less lineWidth is the sum of the row heights, so the bottom rule lies at the last
    // row's end.
    const qreal bottom = lineWidth / 2 + m_height - lineWidth;
    QList<QLineF> lines;
    qreal y = lineWidth / 2;
    // One rule at the top of every row; the bottom rule is added separately.
    for (const qreal rowHeight : m_heights) {
        lines.append(QLineF(lineWidth / 2, y, right, y));
        y += rowHeight;
    }
    lines.append(QLineF(lineWidth / 2, bottom, right, bottom));
    qreal x = lineWidth / 2;
    lines.append(QLineF(x, lineWidth / 2, x, bottom));
    for (const qreal columnWidth : m_widths) {
        x += columnWidth;
        lines.append(QLineF(x, lineWidth / 2, x, bottom));
    }
    painter.drawLines(lines);
}

} // namespace Rpt
