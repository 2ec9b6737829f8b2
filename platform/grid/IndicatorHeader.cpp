/*
 * A vertical header that paints, for each section, the current-row marker and, when expandable, an
 * expand box. A press inside the box emits expandClicked with the section's dataset row. The model
 * maps sections to dataset rows and tells which sections are detail rows. It also gives the
 * dataset's state and current row, which the painting reads.
 */
#include "IndicatorHeader.h"

#include "DataSetModel.h"

#include "platform/db/DataSet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace Grid::Internal {

namespace {

// Sizes in pixels for the marker area and the expand box.
constexpr int kMarkerWidth = 14;
constexpr int kBoxSize = 9;

} // namespace

IndicatorHeader::IndicatorHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    // Fixed sections six pixels taller than the font.
    setDefaultSectionSize(fontMetrics().height() + 6);
    setSectionsClickable(true);
    setHighlightSections(false);
}

void IndicatorHeader::setExpandable(bool expandable)
{
    m_expandable = expandable;
    updateGeometry();
    viewport()->update();
}

// With the box the width is 14 + 9 + 8 + 4 = 35; without it, 18.
QSize IndicatorHeader::sizeHint() const
{
    // never measured from the sections: that would walk every row
    return QSize(kMarkerWidth + (m_expandable ? kBoxSize + 8 : 0) + 4, defaultSectionSize());
}

QRect IndicatorHeader::expandBox(const QRect &section) const
{
    // Centred within the default section height: for 22 that is top + 4 + (22 - 8 - 9) / 2 = top +
    // 6. The box sits 4 pixels from the right edge.
    const int top = section.top() + 4 + (defaultSectionSize() - 8 - kBoxSize) / 2;
    return QRect(section.right() - kBoxSize - 4, top, kBoxSize, kBoxSize);
}

void IndicatorHeader::drawMarker(QPainter *painter, const QRect &area) const
{
    const Db::DataSet *data = m_model->dataSet();
    const QPoint c = area.center();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setBrush(palette().color(QPalette::ButtonText));
    // An I-beam while editing, a star while inserting, and otherwise a right-pointing triangle.
    switch (data->state()) {
    case Db::DataSetState::Edit:
        painter->drawLine(c.x(), c.y() - 5, c.x(), c.y() + 5);
        painter->drawLine(c.x() - 2, c.y() - 5, c.x() + 2, c.y() - 5);
        painter->drawLine(c.x() - 2, c.y() + 5, c.x() + 2, c.y() + 5);
        break;
    case Db::DataSetState::Insert:
        painter->drawText(area, Qt::AlignCenter, QStringLiteral("*"));
        break;
    default: {
        const QPoint points[] = {{c.x() - 3, c.y() - 5}, {c.x() + 3, c.y()},
                                 {c.x() - 3, c.y() + 5}};
        painter->drawPolygon(points, 3);
        break;
    }
    }
}

void IndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logical;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    // Detail rows get only the plain section, with no marker or box.
    if (!m_model || !m_model->dataSet() || m_model->isDetailRow(logical))
        return;
    const int row = m_model->dataRow(logical);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The marker keeps to the default row height from the section's top.
    const int height = defaultSectionSize();
    if (row == m_model->dataSet()->currentRow())
        drawMarker(painter, QRect(rect.left() + 2, rect.top(), kMarkerWidth, height));
    if (m_expandable) {
        const QRect box = expandBox(rect);
        // Drawn without antialiasing so the one-pixel box and strokes stay sharp.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(palette().color(QPalette::Dark));
        painter->setBrush(palette().base());
        painter->drawRect(box);
        painter->setPen(palette().color(QPalette::Text));
        const QPoint c = box.center();
        painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        // The horizontal stroke is always drawn. The vertical one makes a plus only when this
        // row's panel is not the open one, so an open row shows a minus.
        if (m_model->detailRow() != row)
            painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
    }
    painter->restore();
}

void IndicatorHeader::mousePressEvent(QMouseEvent *event)
{
    const int logical = logicalIndexAt(event->position().toPoint());
    if (m_expandable && m_model && logical >= 0 && !m_model->isDetailRow(logical)) {
        // The section rectangle is rebuilt in viewport coordinates to match the event position.
        const QRect section(0, sectionViewportPosition(logical), width(), sectionSize(logical));
        // The hit area reaches 3 pixels past each side, so the 9-pixel box takes clicks over 15.
        if (expandBox(section).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
            emit expandClicked(m_model->dataRow(logical));
            // Accepted without the base, so a click on the box does not select the section.
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

} // namespace Grid::Internal
