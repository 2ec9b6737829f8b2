/*
 * Builds a second table as a child of the grid view, sharing its model, selection model and
 * vertical scroll position, and keeps it matched to the grid's header: refresh() copies section
 * order, visibility and widths, then place() sizes and masks it over the viewport's left edge.
 * Header changes trigger refresh, while vertical scrolling and viewport resizes trigger place.
 * Focus, double clicks, header clicks and context menus are passed on so the frozen cells act as
 * the grid's own.
 */
#include "FrozenColumns.h"

#include "DataSetModel.h"
#include "GridDelegate.h"
#include "GridHeader.h"
#include "GridView.h"

#include <QEvent>
#include <QScrollBar>

namespace Grid::Internal {

FrozenColumns::FrozenColumns(GridView *view, GridHeader *header, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_header(header)
    , m_frozen(new QTableView(view))
    , m_frozenHeader(new GridHeader(m_frozen))
{
    m_frozen->setHorizontalHeader(m_frozenHeader);
    m_frozen->setModel(view->model());
    // Sharing the selection model keeps current cell and selection the same in both tables.
    m_frozen->setSelectionModel(view->selectionModel());
    // Each table gets its own delegate instance; its button and drop-down signals are forwarded.
    auto *delegate = new GridDelegate(qobject_cast<const DataSetModel *>(view->model()), m_frozen);
    m_frozen->setItemDelegate(delegate);
    connect(delegate, &GridDelegate::editButtonClicked, this, &FrozenColumns::editButtonClicked);
    connect(delegate, &GridDelegate::dropDownOpening, this, &FrozenColumns::dropDownOpening);
    m_frozen->setEditTriggers(view->editTriggers());
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows of the grid's height keep frozen rows aligned with the grid's rows.
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setWordWrap(false);
    m_frozenHeader->setSectionsMovable(false);
    // The 2-pixel right border marks the frozen edge; place() adds 2 to the width for it.
    m_frozen->setStyleSheet(
        QStringLiteral("QTableView { border-right: 2px solid palette(mid); }"));
    // The scroll bars follow each other both ways; setValue with an unchanged value emits nothing,
    // so the pair does not loop.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged,
            m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged,
            view->verticalScrollBar(), &QScrollBar::setValue);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FrozenColumns::place);
    connect(header, &QHeaderView::sectionResized, this, &FrozenColumns::refresh);
    connect(header, &QHeaderView::sectionMoved, this, &FrozenColumns::refresh);
    connect(header, &QHeaderView::geometriesChanged, this, &FrozenColumns::refresh);
    connect(m_frozenHeader, &GridHeader::filterEdited, this, &FrozenColumns::filterEdited);
    connect(m_frozenHeader, &GridHeader::filterValueChosen, this, &FrozenColumns::filterEdited);
    // Clicks on frozen header sections are re-emitted as the grid header's own sectionClicked, so
    // its listeners see them.
    connect(m_frozenHeader, &QHeaderView::sectionClicked, header, &QHeaderView::sectionClicked);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &FrozenColumns::doubleClicked);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FrozenColumns::followCurrent);
    m_frozen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_frozen, &QWidget::customContextMenuRequested, this,
            &FrozenColumns::forwardContextMenu);
    // Viewport resizes reach eventFilter, which places the table again.
    view->viewport()->installEventFilter(this);
}

FrozenColumns::~FrozenColumns()
{
    // The table is a child of the grid view; the QPointer reads null if the view has already
    // deleted it.
    delete m_frozen;
}

void FrozenColumns::setCount(int count)
{
    m_count = count;
    refresh();
}

void FrozenColumns::setFilterRowVisible(bool visible)
{
    m_frozenHeader->setFilterRowVisible(visible);
    refresh();
}

void FrozenColumns::setFilterText(int logical, const QString &text)
{
    m_frozenHeader->setFilterText(logical, text);
}

void FrozenColumns::refresh()
{
    if (!m_frozen)
        return;
    int shown = 0;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        // Moving each logical section to the grid's visual index keeps both headers in the same
        // column order.
        m_frozenHeader->moveSection(m_frozenHeader->visualIndex(logical), visual);
        // Only the first m_count visible columns are frozen: with a count of 2 and visual order A
        // (hidden), B, C, D, only B and C show.
        const bool frozen = !m_header->isSectionHidden(logical) && shown < m_count;
        if (frozen)
            ++shown;
        m_frozenHeader->setSectionHidden(logical, !frozen);
        m_frozenHeader->resizeSection(logical, m_header->sectionSize(logical));
    }
    m_frozenHeader->setLevelCount(m_header->levelCount());
    m_frozen->setEditTriggers(m_view->editTriggers());
    const auto *model = qobject_cast<const Grid::DataSetModel *>(m_view->model());
    // The detail panel's row, one below detailRow, takes the grid's height so the rows below stay
    // aligned.
    if (model && model->detailRow() >= 0)
        m_frozen->setRowHeight(model->detailRow() + 1, m_view->rowHeight(model->detailRow() + 1));
    m_frozen->setVisible(shown > 0);
    place();
}

// Over the frozen columns, leaving the detail panel's row uncovered.
void FrozenColumns::place()
{
    int width = 0;
    for (int logical = 0; logical < m_frozenHeader->count(); ++logical) {
        if (!m_frozenHeader->isSectionHidden(logical))
            width += m_frozenHeader->sectionSize(logical);
    }
    const int headerHeight = m_header->height();
    const QRect area = m_view->viewport()->geometry();
    m_frozen->horizontalHeader()->setFixedHeight(headerHeight);
    // The table starts one header height above the viewport so its header lies over the grid's
    // header.
    m_frozen->setGeometry(area.left(), area.top() - headerHeight, width + 2,
                          area.height() + headerHeight);
    m_frozen->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    QRegion mask(0, 0, m_frozen->width(), m_frozen->height());
    const auto *model = qobject_cast<const Grid::DataSetModel *>(m_view->model());
    if (model && model->detailRow() >= 0) {
        QRect row = m_view->visualRect(model->index(model->detailRow() + 1, 0));
        // visualRect is in viewport coordinates, while the frozen table's own coordinates start
        // above its header, hence the shift by headerHeight.
        row.translate(0, headerHeight);
        mask -= QRegion(0, row.top(), m_frozen->width(), row.height());
    }
    m_frozen->setMask(mask);
}

bool FrozenColumns::isFrozen(int logical) const
{
    return m_frozen && m_frozen->isVisible() && logical >= 0
           && !m_frozenHeader->isSectionHidden(logical);
}

// Typing edits in the table that shows the current cell: the grid's own table keeps its
// frozen cells under this one.
void FrozenColumns::followCurrent(const QModelIndex &current)
{
    if (!m_frozen || !current.isValid())
        return;
    const bool frozen = isFrozen(current.column());
    QAbstractItemView *from = frozen ? static_cast<QAbstractItemView *>(m_view) : m_frozen;
    QAbstractItemView *to = frozen ? m_frozen : static_cast<QAbstractItemView *>(m_view);
    // Focus moves only when the other table held it; otherwise it stays where it is.
    if (from->hasFocus())
        to->setFocus(Qt::OtherFocusReason);
}

// The grid's context menu, asked for at the same place of the grid's table.
void FrozenColumns::forwardContextMenu(const QPoint &position)
{
    // Mapping through global coordinates gives the same screen point in the grid's viewport.
    const QPoint global = m_frozen->viewport()->mapToGlobal(position);
    emit m_view->customContextMenuRequested(m_view->viewport()->mapFromGlobal(global));
}

bool FrozenColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && m_frozen && m_frozen->isVisible()
        && event->type() == QEvent::Resize)
        place();
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace Grid::Internal
