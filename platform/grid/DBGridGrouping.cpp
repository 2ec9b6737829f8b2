// Rows grouped by columns: a tree view in place of the table while grouping is on.

#include "DBGrid.h"

#include "DataSetModel.h"
#include "GridView.h"
#include "GridTexts.h"
#include "GroupModel.h"

#include "platform/db/DataSet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace Grid {

void DBGrid::setGroupColumns(const QList<int> &columns)
{
    // Out-of-range and repeated indices are dropped, keeping the order given: {2, −1, 2, 0}
    // becomes {2, 0}.
    QList<int> valid;
    for (const int column : columns) {
        if (column >= 0 && column < columnCount() && !valid.contains(column))
            valid.append(column);
    }
    m_groupColumns = valid;
    // An empty list hides the tree and its bar when they exist, empties the group model and shows
    // the table again.
    if (valid.isEmpty()) {
        if (m_groupView) {
            m_groupView->hide();
            m_groupBar->hide();
            m_groupModel->setGroupColumns({});
        }
        m_view->show();
        return;
    }
    closeDetail(); // the panel lives in the table's rows
    // All rows are fetched before grouping; when the fetch fails, guard reports it and the table
    // stays on screen.
    if (!guard([this] {
            if (m_dataSet && m_dataSet->isActive())
                m_dataSet->fetchAll();
        }))
        return;
    // The tree, its model and bar are built on the first grouping and reused afterwards.
    if (!m_groupView)
        createGroupView();
    rebuildGroups();
    refreshGroupBar();
    m_view->hide();
    m_groupBar->show();
    m_groupView->show();
}

// The grouped rows keep the grid's command menu: the bar's button and the tree's context menu
// open it, and the bar says what groups the rows with a button that ends the grouping.
QWidget *DBGrid::createGroupBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("groupBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *commands = new QToolButton(bar);
    commands->setObjectName(QStringLiteral("groupCommands"));
    commands->setArrowType(Qt::DownArrow);
    commands->setToolTip(Texts::gridCommands());
    commands->setAccessibleName(Texts::gridCommands());
    // The menu opens just below the button's bottom-left corner.
    connect(commands, &QToolButton::clicked, this, [this, commands] {
        showIndicatorMenuAt(commands->mapToGlobal(QPoint(0, commands->height())));
    });
    m_groupLabel = new QLabel(bar);
    auto *ungroup = new QToolButton(bar);
    ungroup->setObjectName(QStringLiteral("ungroup"));
    ungroup->setText(Texts::ungroup());
    ungroup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Ungrouping goes through setGroupColumns with an empty list, the same path as a program call.
    connect(ungroup, &QToolButton::clicked, this, [this] { setGroupColumns({}); });
    layout->addWidget(commands);
    layout->addWidget(m_groupLabel);
    layout->addWidget(ungroup);
    layout->addStretch(1);
    return bar;
}

void DBGrid::refreshGroupBar()
{
    QStringList titles;
    // Each group column's joined title goes into the label, separated by the group separator text.
    for (const int column : std::as_const(m_groupColumns))
        titles.append(m_model->title(column).joined());
    m_groupLabel->setText(Texts::groupedBy().arg(titles.join(Texts::groupSeparator())));
}

void DBGrid::createGroupView()
{
    // The group model reads from the same DataSetModel as the table, so both show the same rows
    // and columns.
    m_groupModel = new GroupModel(m_model, this);
    m_groupView = new QTreeView(this);
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setModel(m_groupModel);
    m_groupView->setUniformRowHeights(true);
    m_groupView->setAlternatingRowColors(true);
    m_groupView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupView->header()->setStretchLastSection(false);
    m_groupView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_groupView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) {
                showIndicatorMenuAt(m_groupView->viewport()->mapToGlobal(position));
            });
    m_groupBar = createGroupBar();
    // The bar and the tree go right after the table in the grid's vertical layout, the tree taking
    // the stretch; with any other layout they are not placed.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        box->insertWidget(box->indexOf(m_view) + 1, m_groupBar);
        box->insertWidget(box->indexOf(m_groupBar) + 1, m_groupView, 1);
    }
    // the groups follow the rows: a reopen, a sort, a filter, a posted change
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DBGrid::scheduleGroupRebuild);
    // Moving a column in the table also reorders the tree on the next rebuild.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &DBGrid::scheduleGroupRebuild);
}

void DBGrid::scheduleGroupRebuild()
{
    // The flag coalesces the burst of model signals from one change into a single rebuild.
    if (!isGrouped() || m_groupRebuildPending)
        return;
    m_groupRebuildPending = true;
    // The zero timer runs after the current events; the flag is cleared first so a change during
    // the rebuild schedules another, and grouping is checked again since it may have ended
    // meanwhile.
    QTimer::singleShot(0, this, [this] {
        m_groupRebuildPending = false;
        if (!isGrouped())
            return;
        // A failed fetch is reported by guard and the groups are still rebuilt from the rows at
        // hand.
        guard([this] {
            if (m_dataSet && m_dataSet->isActive())
                m_dataSet->fetchAll();
        });
        rebuildGroups();
    });
}

void DBGrid::rebuildGroups()
{
    // the group captions stand in the first column on screen, the tree's branches beside them
    const QHeaderView *titles = m_view->horizontalHeader();
    // The first column on screen that is not hidden; when every column is hidden, column 0 takes
    // the captions.
    int first = -1;
    for (int visual = 0; visual < titles->count() && first < 0; ++visual) {
        if (!titles->isSectionHidden(titles->logicalIndex(visual)))
            first = titles->logicalIndex(visual);
    }
    m_groupModel->setCaptionColumn(qMax(first, 0));
    m_groupModel->setGroupColumns(m_groupColumns);
    QHeaderView *tree = m_groupView->header();
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int column = titles->logicalIndex(visual);
        // Each column is moved to the table's visual position; positions before the current one
        // are already in place, so one pass reproduces the table's whole order.
        tree->moveSection(tree->visualIndex(column), visual); // the grid's column order
        m_groupView->setColumnHidden(column, m_view->isColumnHidden(column));
        m_groupView->setColumnWidth(column, m_view->columnWidth(column));
    }
    if (first >= 0) {
        m_groupView->setTreePosition(first);
        // The caption column is widened to at least 260 pixels, beyond the table's own width when
        // that is smaller.
        m_groupView->setColumnWidth(first, qMax(m_view->columnWidth(first), 260));
    }
}

} // namespace Grid
