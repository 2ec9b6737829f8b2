#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/grid/Column.h"
#include "platform/grid/DBNavigator.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>

namespace Framework {

// A register window is declared, not scripted: its datasets with their statements and fields,
// each field carrying its grid column, and its grids with their detail panels. The window's
// constructor hands the declaration to TnxChildForm::declare(), which builds the datasets and
// grids and checks every name the declaration uses (see checkDeclaration).
//
//     declare(DeclaredWindow("TfrmProtocol")
//         .dataSet(DeclaredDataSet("fdsProtocol")
//             .select("select * from protocol order by date_ desc")
//             .keys("ID;DATE_;BUSINESS;KIND")
//             .fields({DeclaredField("ID").title(Texts::protocolNumber()).width(5),
//                      DeclaredField("KIND").hidden().defaultValue(1),
//                      DeclaredField("KindName").lookup("KIND", "fdsPKind", "NAME").width(78)}))
//         .grid(DeclaredGrid("DBGridEh1", "fdsProtocol").detail("DBGridEh2", 240)));

// One field of a declared dataset and its column in the dataset's grids. A name the statement
// does not select is a field of its own, which must then be a look-up or a calculation.
class DeclaredField
{
public:
    explicit DeclaredField(const char *name);

    DeclaredField &title(const QString &title);
    DeclaredField &required(bool on = true);
    DeclaredField &readOnly(bool on = true);
    DeclaredField &displayFormat(const QString &format);
    DeclaredField &editFormat(const QString &format);
    DeclaredField &defaultValue(const QVariant &value);
    DeclaredField &defaultToday();
    DeclaredField &currency();
    DeclaredField &emptyAsNull(bool on = true);
    // The kind and size of a look-up or calculated field (data fields take the statement's).
    DeclaredField &kind(Db::FieldKind kind, int size = 0);
    // A look-up: the row of `dataSet` whose `listKeys` equal this row's `keys` (both lists
    // divided by ";"), showing its `result`.
    DeclaredField &lookup(const char *keys, const char *dataSet, const char *result,
                      const char *listKeys = "ID");
    DeclaredField &calculated(std::function<QVariant(const Db::DataSet &, int row)> calculate);
    // The text the field shows for a value ("Есть" for a document), everywhere it is shown.
    DeclaredField &displayText(std::function<QString(const QVariant &value)> text);
    // Neither in the grids nor in the record dialog.
    DeclaredField &hidden();
    // Not in the record dialog, still in the grids.
    DeclaredField &invisible();
    // Not in the grids, still in the record dialog.
    DeclaredField &noColumn();

    // The column: its width in characters of the program's font (0: a default width), its
    // own title where the field's does not suit the grid, and the rest of Grid::Column.
    DeclaredField &width(int characters);
    DeclaredField &columnTitle(const QString &title);
    DeclaredField &footer(Grid::FooterKind kind);
    DeclaredField &fontColor(const QColor &color);
    DeclaredField &picks(const QStringList &pickList, const QStringList &keyList = {});
    DeclaredField &editButton(const QKeySequence &shortcut = {});
    // A long text: its cell's edit button and Ctrl+E open the field editor.
    DeclaredField &longText();
    // A look-up's drop-down as a table of these columns of its list, with a title row.
    DeclaredField &dropDown(const QList<Grid::DropDownColumn> &columns, bool titles = true);
    // Called each time the column's drop-down is about to open (fills its pick list).
    DeclaredField &onDropDown(std::function<void(Grid::DBGrid *grid, int column)> handler);
    // The pick list only offers texts; any text may be typed.
    DeclaredField &freeText();
    DeclaredField &columnReadOnly(bool on = true);
    DeclaredField &columnTag(int tag);
    // The column's font (bold, italic…) where it differs from the grid's.
    DeclaredField &columnFont(const std::function<void(QFont &)> &adjust);

    const QString &name() const { return m_field.name; }
    const Db::FieldDeclaration &field() const { return m_field; }
    // The look-up's list dataset by name; empty when the field is no look-up.
    const QString &lookupDataSet() const { return m_lookupDataSet; }
    bool hasColumn() const { return m_hasColumn; }
    int widthInCharacters() const { return m_width; }
    const Grid::Column &column() const { return m_column; }
    const std::function<void(QFont &)> &fontAdjustment() const { return m_font; }

private:
    Db::FieldDeclaration m_field;
    QString m_lookupDataSet;
    bool m_hasColumn = true;
    int m_width = 0;
    Grid::Column m_column;
    std::function<void(QFont &)> m_font;
};

// A dataset of the window: its statements, keys, fields, conditions and master.
class DeclaredDataSet
{
public:
    explicit DeclaredDataSet(const char *name);

    DeclaredDataSet &select(const QString &sql);
    DeclaredDataSet &insert(const QString &sql);
    DeclaredDataSet &update(const QString &sql);
    DeclaredDataSet &remove(const QString &sql);
    DeclaredDataSet &refresh(const QString &sql);
    // Statements not given are built from the table and the keys.
    DeclaredDataSet &updateTable(const char *table);
    DeclaredDataSet &keys(const char *fields);
    DeclaredDataSet &changedColumnsOnly();
    DeclaredDataSet &requiredFromMetadata();
    // Every column not of the update table is read-only.
    DeclaredDataSet &readOnlyBeyondUpdateTable();
    DeclaredDataSet &generator(const char *field, const char *generator,
                           Db::GeneratorTiming timing = Db::GeneratorTiming::OnNewRecord);
    // A detail: re-read for each row of `master`, its :MAS_ parameters taken from the master.
    DeclaredDataSet &master(const char *dataSet);
    DeclaredDataSet &condition(const QString &name, const QString &filter, bool enabled = false);
    DeclaredDataSet &parameter(const char *name, const QVariant &value);
    // The window opens it itself; the base leaves it closed.
    DeclaredDataSet &openedByWindow();
    DeclaredDataSet &fields(const QList<DeclaredField> &fields);

    const QString &name() const { return m_name; }
    const QString &masterName() const { return m_master; }
    const QList<DeclaredField> &fieldList() const { return m_fields; }
    const DeclaredField *findField(const QString &name) const; // case-blind
    // Creates nothing; sets what the declaration says on a dataset the window created.
    void applyTo(Db::DataSet &dataSet) const;
    int tag() const { return m_tag; }

private:
    struct Generator
    {
        QString field;
        QString generator;
        Db::GeneratorTiming timing;
    };

    QString m_name;
    QString m_select, m_insert, m_update, m_delete, m_refresh;
    QString m_updateTable;
    QString m_keys;
    bool m_changedOnly = false;
    bool m_requiredFromMetadata = false;
    bool m_readOnlyBeyondUpdateTable = false;
    QList<Generator> m_generators;
    QString m_master;
    QList<Db::Condition> m_conditions;
    QList<QPair<QString, QVariant>> m_parameters;
    int m_tag = 0;
    QList<DeclaredField> m_fields;
};

// A grid over a declared dataset. Its columns are the dataset's fields that have one, in the
// order they are declared, unless the grid names its own.
class DeclaredGrid
{
public:
    DeclaredGrid(const char *name, const char *dataSet);

    struct Tab
    {
        QString title;
        const char *grid;
    };

    DeclaredGrid &columns(std::initializer_list<const char *> fieldNames);
    // The row detail panel shows the grid `grid`, `height` pixels high.
    DeclaredGrid &detail(const char *grid, int height);
    // The row detail panel shows tabs, each one grid.
    DeclaredGrid &detailTabs(const QList<Tab> &tabs, int height);
    // The row detail panel shows a tool bar of this object name above its grid or tabs; the
    // window puts its commands there (QToolBar found by the name).
    DeclaredGrid &detailToolBar(const char *name);
    DeclaredGrid &fitToWidth();
    DeclaredGrid &readOnly();
    DeclaredGrid &navigator(const QList<Grid::NavigatorButton> &buttons);
    DeclaredGrid &hint(const QString &hint);
    // A delete asks first; that is so unless the declaration says why not.
    DeclaredGrid &confirmDelete();
    DeclaredGrid &deleteWithoutQuestion(const QString &why);
    // The column shows a sort mark without sorting: the statement orders the rows already.
    DeclaredGrid &sortMark(const char *field, Qt::SortOrder order = Qt::AscendingOrder);
    // The class name of the control that holds the grid, which begins the grid's options
    // section; the window's own name when not given.
    DeclaredGrid &holder(const char *className);

    const QString &name() const { return m_name; }
    const QString &dataSetName() const { return m_dataSet; }
    const QStringList &columnNames() const { return m_columns; }
    const QList<QPair<QString, QString>> &detailGrids() const { return m_details; }
    bool detailTabbed() const { return m_tabbed; }
    int detailHeight() const { return m_detailHeight; }
    const QString &detailToolBarName() const { return m_detailToolBar; }
    const QString &holderClass() const { return m_holder; }
    bool isFitToWidth() const { return m_fitToWidth; }
    bool isReadOnly() const { return m_readOnly; }
    const std::optional<QList<Grid::NavigatorButton>> &navigatorButtons() const
    {
        return m_navigator;
    }
    const QString &hintText() const { return m_hint; }
    bool confirmsDelete() const { return m_confirmDelete; }
    const QString &noDeleteQuestionReason() const { return m_noDeleteQuestion; }
    const QString &sortMarkField() const { return m_sortMarkField; }
    Qt::SortOrder sortMarkOrder() const { return m_sortMarkOrder; }

private:
    QString m_name;
    QString m_dataSet;
    QStringList m_columns;
    QList<QPair<QString, QString>> m_details;
    bool m_tabbed = false;
    int m_detailHeight = 0;
    QString m_detailToolBar;
    QString m_holder;
    bool m_fitToWidth = false;
    bool m_readOnly = false;
    std::optional<QList<Grid::NavigatorButton>> m_navigator;
    QString m_hint;
    bool m_confirmDelete = true;
    QString m_noDeleteQuestion;
    QString m_sortMarkField;
    Qt::SortOrder m_sortMarkOrder = Qt::AscendingOrder;
};

// The whole window: the name its settings sections begin with (the window's class name, which
// users' saved layouts carry), its datasets in creation order and its grids.
class DeclaredWindow
{
public:
    explicit DeclaredWindow(const char *settingsName);

    DeclaredWindow &dataSet(const DeclaredDataSet &dataSet);
    DeclaredWindow &grid(const DeclaredGrid &grid);

    const QString &settingsName() const { return m_settingsName; }
    const QList<DeclaredDataSet> &dataSets() const { return m_dataSets; }
    const QList<DeclaredGrid> &grids() const { return m_grids; }
    const DeclaredDataSet *findDataSet(const QString &name) const;
    const DeclaredGrid *findGrid(const QString &name) const;

private:
    QString m_settingsName;
    QList<DeclaredDataSet> m_dataSets;
    QList<DeclaredGrid> m_grids;
};

// A list the window's look-ups and drop-downs read, by its select alone.
DeclaredDataSet listDataSet(const char *name, const char *select);

// The names a declaration uses that it does not declare: a look-up or master naming no
// dataset, a grid on no dataset, a column naming no field, a detail naming no grid, a name
// declared twice, a grid shown in two places. Empty when every name is declared.
QStringList checkDeclaration(const DeclaredWindow &window);

// What only the opened datasets can tell: a declared field that the statement does not select
// and that is neither a look-up nor a calculation, a look-up key or result that is no field,
// a grid column naming no field, a :MAS_ parameter its master does not provide. Datasets the
// window opens itself and datasets that could not be opened are not looked at.
QStringList checkOpenedDataSets(const DeclaredWindow &window,
                                const std::function<Db::DataSet *(const QString &)> &dataSetNamed);

// Whether a window whose declaration names what it does not declare ends the program (so a
// developer sees it at once: the default of a debug build) or only logs it.
void setDeclarationProblemsFatal(bool fatal);

// The width of a column `characters` wide in the program's font (at least room for a short
// title); a default width for 0.
int columnWidth(int characters);

} // namespace Framework
