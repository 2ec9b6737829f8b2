/*
 * Grid helpers: filling a column's pick and key lists from distinct table values, showing or
 * hiding column and tab groups by an action's tag, and placing drop-down windows on screen. The
 * autolist path first checks the field and table names, then probes the field's kind. It then runs
 * one query that returns each value both cut and whole, and stores the shown texts as the pick
 * list and, when needed, the full texts as the key list. Query failures propagate as Db::Error,
 * and names that are not identifiers throw before any statement runs.
 */
#include "ColumnHelpers.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/ObjectTags.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QScreen>
#include <QSet>
#include <QTabWidget>

namespace Framework {

namespace {

// Names put into statement text must be plain identifiers.
void requireIdentifiers(const QStringList &names)
{
    // These names are pasted into statement text, so anything that is not an identifier is refused
    // with a Conversion error.
    for (const QString &name : names) {
        if (!Db::SqlText::isIdentifier(name))
            throw Db::Error(Db::ErrorKind::Conversion, name);
    }
}

QString direction(const QString &order)
{
    // Any text other than desc, in any letter case, gives ASC.
    return order.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

QStringList firstColumn(Db::DataSet &dataSet, const QString &sql)
{
    // Runs on the dataset's own database and transaction.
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
    grid->setPickList(column, pick);
    if (keysToo)
        grid->setKeyList(column, pick);
}

// Pick texts longer than this are cut in the statement; the full text is what is stored.
constexpr int PickTextLength = 1000;

// pick and full run in parallel with one entry per value; cut records whether any shown text
// differs from its full text.
struct Autolist
{
    QStringList pick;
    QStringList full;
    bool cut = false;
};

// The distinct values, each as its shown (cut) text and its full text. DISTINCT cannot tell
// text blobs apart (it compares their ids): their rows come one by one and repeated values
// are dropped here. Other kinds are cast to text, as numbers and dates are.
Autolist distinctValues(Db::DataSet &dataSet, const QString &field, const QString &table,
                        const QString &where, const QString &orderDir)
{
    // Preparing without executing is enough to learn the column's kind.
    Db::Query probe(dataSet.database(), dataSet.transaction());
    probe.setSql(QStringLiteral("select %1 from %2").arg(field, table));
    probe.prepare();
    const Db::FieldKind kind = probe.columns().value(0).kind;
    const bool blob = kind == Db::FieldKind::Memo || kind == Db::FieldKind::Blob;
    const bool text = blob || kind == Db::FieldKind::Text;
    // Non-text values are cast to varchar(1000) before trimming, so numbers and dates are handled
    // as text.
    const QString value = text ? QStringLiteral("trim(%1)").arg(field)
                               : QStringLiteral("trim(cast(%1 as varchar(%2)))")
                                     .arg(field).arg(PickTextLength);
    // Blobs get no DISTINCT, and the second column carries the full text. For field F in table T
    // with condition W the statement reads: select distinct cast(substring(trim(F) from 1 for
    // 1000) as varchar(1000)), trim(F) from T where F is not null and W order by 1 ASC.
    const QString sql =
        QStringLiteral("select %1 cast(substring(%2 from 1 for %3) as varchar(%3)), %2 from %4 "
                       "where %5 is not null and %6 order by 1 %7")
            .arg(blob ? QString() : QStringLiteral("distinct"), value)
            .arg(PickTextLength)
            .arg(table, field, where, direction(orderDir));
    Db::Query query(dataSet.database(), dataSet.transaction());
    query.setSql(sql);
    query.execute();
    Autolist list;
    QSet<QString> seen;
    while (query.next()) {
        // Duplicates are dropped by their trimmed full text, and empty values are skipped.
        const QString full = query.value(1).toString().trimmed();
        if (full.isEmpty() || seen.contains(full))
            continue;
        seen.insert(full);
        const QString shown = query.value(0).toString().trimmed();
        // A single cut text is enough to mark the whole list as cut.
        list.cut = list.cut || shown != full;
        list.pick.append(shown);
        list.full.append(full);
    }
    return list;
}

} // namespace

void FillAutolist(Grid::DBGrid *grid, int column, const QString &fieldName, const QString &table,
                  const QString &where, const QString &orderDir, bool keyListToo)
{
    Db::DataSet *dataSet = grid->dataSet();
    // With no dataset or a column out of range, nothing happens and no query runs.
    if (!dataSet || column < 0 || column >= grid->columnCount())
        return;
    const QString field = fieldName.isEmpty() ? grid->columns().at(column).fieldName : fieldName;
    requireIdentifiers({field, table});
    Autolist list = distinctValues(*dataSet, field, table, where, orderDir);
    // An empty result still leaves one blank entry, so the pick list is never empty.
    if (list.pick.isEmpty()) {
        list.pick.append(QStringLiteral(" "));
        list.full.append(QStringLiteral(" "));
    }
    grid->setPickList(column, list.pick);
    // With keyListToo, or when some text was cut, the key list takes the full texts. A cut alone
    // also turns free text on. A column left free by an earlier cut fill is reset when nothing is
    // cut now.
    if (keyListToo || list.cut) {
        // a cut text stores its full text; a list that only offered texts still takes typed ones
        grid->setKeyList(column, list.full);
        if (!keyListToo)
            grid->setFreeText(column, true);
    } else if (grid->columns().at(column).freeText) {
        grid->setKeyList(column, {}); // nothing cut now: the texts are the values again
        grid->setFreeText(column, false);
    }
}

QString GetPicklistFromTable(Grid::DBGrid *grid, const QString &fieldName, const QString &table,
                             const QString &orderBy)
{
    Db::DataSet *dataSet = grid->dataSet();
    if (!dataSet)
        return QString();
    requireIdentifiers({fieldName, table});
    // Values are neither trimmed nor filtered for nulls, and every line ends with CR LF, so an
    // empty result gives an empty string.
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
    // Unlike the other FillAutolist, the column here is the current one and no blank entry is
    // added.
    const int column = grid->currentColumn();
    if (column < 0)
        return;
    const QString field = fieldName.isEmpty() ? grid->columns().at(column).fieldName : fieldName;
    QStringList pick = GetPicklistFromTable(grid, field, table, orderBy)
                           .split(QStringLiteral("\r\n"));
    // Splitting a\r\nb\r\n gives a, b and a trailing empty item, which is dropped here. An empty
    // text splits into one empty item, which is also dropped, leaving an empty list.
    pick.removeLast(); // the text ends with a line end
    setLists(grid, column, pick, keyListAlso);
}

void setGroupTag(QObject *object, int tag)
{
    Ui::setObjectTag(object, tag);
}

int groupTag(const QObject *object)
{
    return Ui::objectTag(object);
}

void ShowColumns(QAction *action, Grid::DBGrid *grid, QTabWidget *pageControl)
{
    // Columns are compared by their own tag field, while tabs and the action use the object tag.
    const int tag = groupTag(action);
    const bool on = action->isChecked();
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->columns().at(column).tag == tag)
            grid->setColumnVisible(column, on);
    }
    if (pageControl) {
        // anyShown covers every tab, tagged or not, after its change; the tab control's parent is
        // hidden when no tab is left visible.
        bool anyShown = false;
        for (int tab = 0; tab < pageControl->count(); ++tab) {
            if (groupTag(pageControl->widget(tab)) == tag)
                pageControl->setTabVisible(tab, on);
            anyShown = anyShown || pageControl->isTabVisible(tab);
        }
        if (QWidget *parent = pageControl->parentWidget())
            parent->setVisible(anyShown);
    }
    Ui::SettingsStore store = Ui::SettingsStore::program();
    // The key is the action's caption within its category, so two actions with the same text in
    // one category share one stored value.
    store.writeBool(Ui::objectCategory(action), action->text(), on);
    store.flush();
}

QRect dropDownGeometry(const QSize &size, const QRect &host, const QRect &workArea)
{
    // Starts right under the host at its left edge: a host at (100,50) of 200x20 and a size of
    // 300x400 give (100,70) at 300x400.
    QRect placed(host.left(), host.top() + host.height(), size.width(), size.height());
    // A window wider than the work area is cut to its width, then moved left so it ends at the
    // right edge, then held at the left edge.
    if (placed.width() > workArea.width())
        placed.setWidth(workArea.width());
    if (placed.x() + placed.width() > workArea.x() + workArea.width())
        placed.moveLeft(workArea.x() + workArea.width() - placed.width());
    if (placed.x() < workArea.x())
        placed.moveLeft(workArea.x());
    const int workBottom = workArea.y() + workArea.height();
    // It flips above only when it overflows below and there is strictly more room above. For
    // example, with a work area from 0 of height 768 and a host at top 600 of height 20, there are
    // 148 below and 600 above, so the window is moved to end at 600.
    if (placed.y() + placed.height() > workBottom) {
        const int roomBelow = workBottom - host.top() - host.height();
        const int roomAbove = host.top() - workArea.y();
        if (roomBelow < roomAbove)
            placed.moveTop(host.top() - placed.height());
    }
    // setTop keeps the bottom where it is, so a flipped window taller than the room above shrinks
    // from the top.
    if (placed.y() < workArea.y())
        placed.setTop(workArea.y()); // shrinks by the overlap
    // Any overflow still left below is cut at the work area's bottom.
    if (placed.y() + placed.height() > workBottom)
        placed.setHeight(workBottom - placed.y());
    return placed;
}

void AdjustDropDownForm(QWidget *control, QWidget *host)
{
    AdjustDropDownForm(control, QRect(host->mapToGlobal(QPoint(0, 0)), host->size()),
                       host->screen());
}

void AdjustDropDownForm(QWidget *control, const QRect &host, const QScreen *screen)
{
    // Without a screen, the host rectangle itself serves as the work area.
    const QRect workArea = screen ? screen->availableGeometry() : host;
    control->setGeometry(dropDownGeometry(control->size(), host, workArea));
}

} // namespace Framework
