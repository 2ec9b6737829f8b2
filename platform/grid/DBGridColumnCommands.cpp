// What the register windows hang on single columns: drop-down opening, column menus, the
// sort mark, free-text pick lists, and the question before a delete.

#include "DBGrid.h"

#include "DataSetModel.h"
#include "GridHeader.h"
#include "GridTexts.h"
#include "GridView.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>

namespace Grid {

void DBGrid::setSortMark(const QString &fieldName, Qt::SortOrder order)
{
    const int column = columnIndex(fieldName);
    if (column < 0)
        return;
    // kept as the grid's sort, so that a click on the same title turns it
    m_sort = {{column, order == Qt::AscendingOrder}};
    m_header->setSortMarks({{column, order == Qt::AscendingOrder}});
}

void DBGrid::setColumnMenu(const QString &fieldName, QMenu *menu)
{
    if (menu)
        m_columnMenus.insert(fieldName.toUpper(), menu);
    else
        m_columnMenus.remove(fieldName.toUpper());
}

QMenu *DBGrid::columnMenu(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    return m_columnMenus.value(m_model->column(column).fieldName.toUpper());
}

int DBGrid::selectCellAt(const QPoint &viewportPosition)
{
    const QModelIndex index = m_view->indexAt(viewportPosition);
    const int row = index.isValid() ? m_model->dataRow(index.row()) : -1;
    if (row < 0)
        return -1;
    if (m_dataSet && row != m_dataSet->currentRow()
        && !guard([&] { m_dataSet->setCurrentRow(row); }))
        return -1;
    m_view->setCurrentIndex(index);
    return index.column();
}

QString DBGrid::recordCaption(int row) const
{
    if (!m_recordCaption || !m_dataSet || row < 0 || row >= m_dataSet->rowCount())
        return QString();
    return m_recordCaption(*m_dataSet, row);
}

bool DBGrid::askDelete()
{
    if (!m_confirmDelete)
        return true;
    return QMessageBox::question(this, QApplication::applicationDisplayName(),
                                 Texts::confirmDelete(), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

void DBGrid::setFreeText(int column, bool freeText)
{
    changeColumn(column, [freeText](Column &declared) { declared.freeText = freeText; });
}

void DBGrid::columnDropDown(const QModelIndex &index)
{
    if (!index.isValid() || index.column() >= columnCount())
        return;
    // a copy: the handler may change the columns
    const auto handler = m_model->column(index.column()).onDropDown;
    if (handler)
        guard([&] { handler(this, index.column()); });
}

} // namespace Grid
