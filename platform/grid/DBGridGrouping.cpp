// Rows grouped by columns: a tree view in place of the table while grouping is on.

#include "DBGrid.h"

#include "DataSetModel.h"
#include "GridView.h"
#include "GroupModel.h"

#include "platform/db/DataSet.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace Grid {

void DBGrid::setGroupColumns(const QList<int> &columns)
{
    QList<int> valid;
    for (const int column : columns) {
        if (column >= 0 && column < columnCount() && !valid.contains(column))
            valid.append(column);
    }
    m_groupColumns = valid;
    if (valid.isEmpty()) {
        if (m_groupView) {
            m_groupView->hide();
            m_groupModel->setGroupColumns({});
        }
        m_view->show();
        return;
    }
    closeDetail(); // the panel lives in the table's rows
    if (!guard([this] {
            if (m_dataSet && m_dataSet->isActive())
                m_dataSet->fetchAll();
        }))
        return;
    if (!m_groupView)
        createGroupView();
    rebuildGroups();
    m_view->hide();
    m_groupView->show();
}

void DBGrid::createGroupView()
{
    m_groupModel = new GroupModel(m_model, this);
    m_groupView = new QTreeView(this);
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setModel(m_groupModel);
    m_groupView->setUniformRowHeights(true);
    m_groupView->setAlternatingRowColors(true);
    m_groupView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupView->header()->setStretchLastSection(false);
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(box->indexOf(m_view) + 1, m_groupView, 1);
    // the groups follow the rows: a reopen, a sort, a filter, a posted change
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::scheduleGroupRebuild);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DBGrid::scheduleGroupRebuild);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &DBGrid::scheduleGroupRebuild);
}

void DBGrid::scheduleGroupRebuild()
{
    if (!isGrouped() || m_groupRebuildPending)
        return;
    m_groupRebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_groupRebuildPending = false;
        if (!isGrouped())
            return;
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
        tree->moveSection(tree->visualIndex(column), visual); // the grid's column order
        m_groupView->setColumnHidden(column, m_view->isColumnHidden(column));
        m_groupView->setColumnWidth(column, m_view->columnWidth(column));
    }
    if (first >= 0) {
        m_groupView->setTreePosition(first);
        m_groupView->setColumnWidth(first, qMax(m_view->columnWidth(first), 260));
    }
}

} // namespace Grid
