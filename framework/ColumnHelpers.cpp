#include "ColumnHelpers.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QTabWidget>

namespace Framework {

namespace {

// Names put into statement text must be plain identifiers.
void requireIdentifiers(const QStringList &names)
{
    for (const QString &name : names) {
        if (!Db::SqlText::isIdentifier(name))
            throw Db::Error(Db::ErrorKind::Conversion, name);
    }
}

QString direction(const QString &order)
{
    return order.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

QStringList firstColumn(Db::DataSet &dataSet, const QString &sql)
{
    Db::Query query(dataSet.database(), dataSet.transaction());
    query.setSql(sql);
    query.execute();
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

void setLists(Grid::DBGrid *grid, int column, const QStringList &pick, bool keysToo)
{
    QList<Grid::Column> columns = grid->columns();
    columns[column].pickList = pick;
    if (keysToo)
        columns[column].keyList = pick;
    for (int index = 0; index < columns.size(); ++index)
        columns[index].visible = grid->isColumnVisible(index);
    grid->setColumns(columns);
}

} // namespace

void FillAutolist(Grid::DBGrid *grid, int column, const QString &fieldName, const QString &table,
                  const QString &where, const QString &orderDir, bool keyListToo)
{
    Db::DataSet *dataSet = grid->dataSet();
    if (!dataSet || column < 0 || column >= grid->columnCount())
        return;
    const QString field = fieldName.isEmpty() ? grid->columns().at(column).fieldName : fieldName;
    requireIdentifiers({field, table});
    const QString sql = QStringLiteral("select distinct trim(cast(%1 as varchar(1000))) from %2 "
                                       "where %1 is not null and %3 order by 1 %4")
                            .arg(field, table, where, direction(orderDir));
    QStringList pick;
    for (const QString &value : firstColumn(*dataSet, sql)) {
        if (!value.trimmed().isEmpty())
            pick.append(value.trimmed());
    }
    if (pick.isEmpty())
        pick.append(QStringLiteral(" "));
    setLists(grid, column, pick, keyListToo);
}

QString GetPicklistFromTable(Grid::DBGrid *grid, const QString &fieldName, const QString &table,
                             const QString &orderBy)
{
    Db::DataSet *dataSet = grid->dataSet();
    if (!dataSet)
        return QString();
    requireIdentifiers({fieldName, table});
    const QString sql = QStringLiteral("select distinct %1 from %2 order by 1 %3")
                            .arg(fieldName, table, direction(orderBy));
    QString text;
    for (const QString &value : firstColumn(*dataSet, sql))
        text += value + QStringLiteral("\r\n");
    return text;
}

void FillAutolist(Grid::DBGrid *grid, const QString &fieldName, const QString &table,
                  bool keyListAlso, const QString &orderBy)
{
    const int column = grid->currentColumn();
    if (column < 0)
        return;
    const QString field = fieldName.isEmpty() ? grid->columns().at(column).fieldName : fieldName;
    QStringList pick = GetPicklistFromTable(grid, field, table, orderBy)
                           .split(QStringLiteral("\r\n"));
    pick.removeLast(); // the text ends with a line end
    setLists(grid, column, pick, keyListAlso);
}

void ShowColumns(QAction *action, Grid::DBGrid *grid, QTabWidget *pageControl)
{
    const int tag = action->property("virdaTag").toInt();
    const bool on = action->isChecked();
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->columns().at(column).tag == tag)
            grid->setColumnVisible(column, on);
    }
    if (pageControl) {
        QWidget *parent = pageControl->parentWidget();
        bool anyShown = false;
        for (int tab = 0; tab < pageControl->count(); ++tab) {
            if (pageControl->widget(tab)->property("virdaTag").toInt() == tag)
                pageControl->setTabVisible(tab, on);
            anyShown = anyShown || pageControl->isTabVisible(tab);
        }
        if (parent)
            parent->setVisible(anyShown);
    }
    Ui::SettingsStore store = Ui::SettingsStore::program();
    store.writeBool(action->property("virdaCategory").toString(), action->text(), on);
    store.flush();
}

} // namespace Framework
