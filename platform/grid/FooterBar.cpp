/*
 * Paints one footer cell per visible header section, at that section's viewport position and
 * width, and repaints whenever the header resizes, moves or lays out its sections again. Texts are
 * keyed by logical column, so reordering columns carries the totals along.
 */
#include "FooterBar.h"

#include <QHeaderView>
#include <QPainter>

namespace Grid::Internal {

FooterBar::FooterBar(QHeaderView *header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
}

void FooterBar::setTexts(const QHash<int, QString> &texts)
{
    m_texts = texts;
    update();
}

QSize FooterBar::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

void FooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    // Walking visual indexes draws cells in on-screen order; hidden sections get no cell.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        const QRect cell(m_header->sectionViewportPosition(logical), 0,
                         m_header->sectionSize(logical), height());
        // Cells scrolled fully out of sight are skipped.
        if (cell.right() < 0 || cell.left() > width())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_texts.value(logical);
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::ButtonText));
        // The text is inset 3 and 4 pixels, matching the 7 taken off the elide width; eliding on
        // the left keeps a number's last digits visible.
        painter.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         fontMetrics().elidedText(text, Qt::ElideLeft, cell.width() - 7));
    }
}

} // namespace Grid::Internal
