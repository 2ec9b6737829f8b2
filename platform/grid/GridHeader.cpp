/*
 * Draws a horizontal header whose titles may stack in several levels, with a row of filter editors
 * below them and an optional fit of the columns to the header's width. paintSection reads a
 * column's levels from TitleLevelsRole, falling back to the display title. It draws the upper
 * levels as group cells spanning neighbouring visible columns that share those levels, then the
 * column's own leaf title with its sort mark. Filter cells are viewport children kept in m_cells
 * by logical index; syncFilterCells creates and deletes them, and layoutFilterCells places them
 * under the titles whenever sections change. Filter texts live in m_texts, so they outlast the
 * cells.
 */
#include "GridHeader.h"

#include "DataSetModel.h"
#include "FilterCell.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace Grid::Internal {

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // Qt's sort indicator is off because paintSection draws its own marks, which can number
    // several sort columns.
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
    // The filter cells follow their sections, and the whole viewport is repainted because a group
    // cell spans several sections, so one resized or moved column changes its neighbours' drawing.
    auto relayout = [this] {
        layoutFilterCells();
        viewport()->update();
    };
    connect(this, &QHeaderView::sectionResized, this, relayout);
    connect(this, &QHeaderView::sectionMoved, this, relayout);
    connect(this, &QHeaderView::geometriesChanged, this, relayout);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        syncFilterCells();
        layoutFilterCells();
    });
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // The flag is set before the base handling, so slots reacting to sections that move or resize
    // during the drag already see it.
    m_pressed = true;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    QHeaderView::mouseReleaseEvent(event);
    // The flag is cleared only after the base release has finished any move, and then released is
    // emitted.
    m_pressed = false;
    emit released();
}

int GridHeader::levelHeight() const
{
    // With a font height of 16, a level is 24 and the filter row 26, so two levels and a filter
    // row give 74.
    return fontMetrics().height() + 8;
}

int GridHeader::filterHeight() const
{
    return m_filterRow ? fontMetrics().height() + 10 : 0;
}

int GridHeader::titleHeight() const
{
    return m_levels * levelHeight();
}

QSize GridHeader::sizeHint() const
{
    return QSize(length(), titleHeight() + filterHeight());
}

void GridHeader::setLevelCount(int levels)
{
    // There is at least one level, and an unchanged count does nothing.
    levels = qMax(1, levels);
    if (levels == m_levels)
        return;
    m_levels = levels;
    // The header height changes, so the view recomputes its geometry and the filter cells move to
    // the new titleHeight.
    updateGeometry();
    layoutFilterCells();
    viewport()->update();
}

void GridHeader::setSortMarks(const QList<SortMark> &marks)
{
    m_marks = marks;
    viewport()->update();
}

void GridHeader::setFlat(bool flat)
{
    m_flat = flat;
    viewport()->update();
}

void GridHeader::setFilterRowVisible(bool visible)
{
    if (visible == m_filterRow)
        return;
    m_filterRow = visible;
    syncFilterCells();
    layoutFilterCells();
    updateGeometry();
}

void GridHeader::setFilterText(int logical, const QString &text)
{
    // The text is kept even while no cell exists, and a cell created later starts with it.
    m_texts.insert(logical, text);
    if (FilterCell *cell = m_cells.value(logical))
        cell->setFilterText(text);
}

QString GridHeader::filterText(int logical) const
{
    return m_texts.value(logical);
}

void GridHeader::setDistinctValuesProvider(std::function<QStringList(int)> provider)
{
    m_values = std::move(provider);
}

// One filter cell per section while the filter row shows; none otherwise.
void GridHeader::syncFilterCells()
{
    // Hiding the filter row makes wanted 0, which deletes every cell while keeping the texts.
    const int wanted = m_filterRow ? count() : 0;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() >= wanted) {
            delete it.value();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int logical = 0; logical < wanted; ++logical) {
        if (m_cells.contains(logical))
            continue;
        auto *cell = new FilterCell(viewport());
        cell->setFilterText(m_texts.value(logical));
        // The provider is looked up each time the cell asks, so one set after the cell was created
        // still applies.
        cell->setValuesProvider([this, logical] {
            return m_values ? m_values(logical) : QStringList();
        });
        connect(cell, &FilterCell::filterEdited, this, [this, logical](const QString &text) {
            // The text is stored before the signal, so filterText already returns it inside the
            // slots.
            m_texts.insert(logical, text);
            emit filterEdited(logical, text);
        });
        connect(cell, &FilterCell::valueChosen, this, [this, logical](const QString &text) {
            m_texts.insert(logical, text);
            emit filterValueChosen(logical, text);
        });
        m_cells.insert(logical, cell);
    }
}

void GridHeader::layoutFilterCells()
{
    const int top = titleHeight();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        FilterCell *cell = it.value();
        if (isSectionHidden(it.key())) {
            cell->hide();
            continue;
        }
        // sectionViewportPosition includes scrolling and the visual order, so a cell stays under
        // its column after a move.
        cell->setGeometry(sectionViewportPosition(it.key()), top, sectionSize(it.key()),
                          filterHeight());
        cell->show();
    }
}

void GridHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    fitSections();
    layoutFilterCells();
}

void GridHeader::setFitWeights(const QList<int> &weights)
{
    m_fitWeights = weights;
    fitSections();
}

void GridHeader::fitSections()
{
    if (m_fitWeights.isEmpty())
        return;
    const int available = viewport()->width();
    qint64 total = 0;
    for (int logical = 0; logical < count(); ++logical) {
        // A section without a weight uses the default section size, each weight is at least 1, and
        // hidden sections count for nothing.
        if (!isSectionHidden(logical))
            total += qMax(1, m_fitWeights.value(logical, defaultSectionSize()));
    }
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    int last = -1;
    for (int logical = 0; logical < count(); ++logical) {
        if (isSectionHidden(logical))
            continue;
        // The weight is 64-bit so that available * weight cannot overflow.
        const qint64 weight = qMax(1, m_fitWeights.value(logical, defaultSectionSize()));
        // With a width of 1000 and weights of 100, 200 and 300, the sizes are 166, 333 and 500;
        // their sum is 999, and the last column gets the extra 1. The minimum section size can
        // push the sum above the width, and then nothing is shrunk.
        const int size = qMax(minimumSectionSize(), int(available * weight / total));
        resizeSection(logical, size);
        used += size;
        last = logical;
    }
    if (last >= 0 && used < available) // what the rounding left goes to the last column
        resizeSection(last, sectionSize(last) + available - used);
}

QStringList GridHeader::levelsOf(int logical) const
{
    if (!model())
        return {};
    QStringList levels =
        model()->headerData(logical, orientation(), DataSetModel::TitleLevelsRole).toStringList();
    // A column without levels has one level, its display title.
    if (levels.isEmpty())
        levels.append(model()->headerData(logical, orientation()).toString());
    return levels;
}

// Whether `logical` has a group cell at `level` equal to the one in `levels`.
bool GridHeader::sharesGroup(int logical, const QStringList &levels, int level) const
{
    const QStringList other = levelsOf(logical);
    // A column belongs to a group at a level only if it has a deeper level below it, so leaf
    // titles never merge.
    if (other.size() <= level + 1)
        return false;
    for (int i = 0; i <= level; ++i) {
        if (other[i] != levels[i])
            return false;
    }
    return true;
}

QRect GridHeader::groupRect(int logical, const QStringList &levels, int level) const
{
    int first = visualIndex(logical);
    int last = first;
    // The walk goes outward in visual order from this column, skipping hidden ones and stopping at
    // the first visible column outside the group.
    for (int visual = first - 1; visual >= 0; --visual) {
        const int other = logicalIndex(visual);
        if (isSectionHidden(other))
            continue;
        if (!sharesGroup(other, levels, level))
            break;
        first = visual;
    }
    for (int visual = last + 1; visual < count(); ++visual) {
        const int other = logicalIndex(visual);
        if (isSectionHidden(other))
            continue;
        if (!sharesGroup(other, levels, level))
            break;
        last = visual;
    }
    const int left = sectionViewportPosition(logicalIndex(first));
    const int lastLogical = logicalIndex(last);
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    // The group cell runs from the left of the first shared column to the right of the last, in
    // that level's row.
    return QRect(left, level * levelHeight(), right - left, levelHeight());
}

QString GridHeader::markText(int logical) const
{
    for (int i = 0; i < m_marks.size(); ++i) {
        if (m_marks[i].logical != logical)
            continue;
        QString mark = m_marks[i].ascending ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC");
        // The sort position is appended only when several columns are sorted; a single mark is the
        // bare arrow.
        if (m_marks.size() > 1)
            mark += QString::number(i + 1);
        return mark;
    }
    return {};
}

void GridHeader::drawCell(QPainter *painter, const QRect &rect, const QString &text, int logical,
                          const QString &mark) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logical;
    option.state |= QStyle::State_Raised;
    // Flat cells are drawn as a button-colour fill with right and bottom lines instead of the
    // style's header section.
    if (m_flat) {
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    } else {
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    }
    QRect textRect = rect.adjusted(3, 0, -3, 0);
    painter->setPen(palette().color(QPalette::ButtonText));
    if (!mark.isEmpty()) {
        // The mark is drawn right-aligned first, and the title area then loses its width plus 2,
        // so the centred title cannot overlap it.
        const int markWidth = painter->fontMetrics().horizontalAdvance(mark) + 2;
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, mark);
        textRect.setRight(textRect.right() - markWidth);
    }
    const QString shown =
        painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignCenter, shown);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    if (!rect.isValid())
        return;
    const QStringList levels = levelsOf(logical);
    const QVariant font = model()->headerData(logical, orientation(), Qt::FontRole);
    painter->save();
    // The clip keeps drawing within this section's slice and out of the filter row; each section
    // draws its own part of a wide group cell, centred text included.
    painter->setClipRect(QRect(rect.left(), 0, rect.width(), titleHeight()));
    for (int level = 0; level + 1 < levels.size(); ++level)
        drawCell(painter, groupRect(logical, levels, level), levels[level], logical, QString());
    // The column's font applies only to its leaf, after the group cells are drawn.
    if (font.isValid())
        painter->setFont(font.value<QFont>());
    // The leaf reaches down to the bottom of the titles, so a column with fewer levels than the
    // header gets a taller leaf: one level under three levels of 24 gives a leaf from 0 to 72.
    const int leafTop = int(levels.size() - 1) * levelHeight();
    drawCell(painter, QRect(rect.left(), leafTop, rect.width(), titleHeight() - leafTop),
             levels.value(levels.size() - 1), logical, markText(logical));
    painter->restore();
}

} // namespace Grid::Internal
