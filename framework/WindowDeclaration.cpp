/*
 * Builds window declarations through chained setters and checks them for consistency.
 * DeclaredField gathers a Db::Field and a Grid::Column under one name, DeclaredDataSet holds SQL
 * texts, flags, generators, conditions, parameters and its fields, DeclaredGrid names its dataset,
 * columns and detail panels, and DeclaredWindow collects datasets and grids. applyTo copies a
 * dataset declaration onto a live Db::DataSet. checkDeclaration checks names and cross-references
 * using the declarations alone, while checkOpenedDataSets compares them with datasets already
 * opened, which it finds through a caller-given name lookup. Both return readable problem texts,
 * and an empty list means nothing was found.
 */
#include "WindowDeclaration.h"

#include "platform/db/SqlParameters.h"

#include <QSet>

namespace Framework {

namespace {

// Splits a semicolon-separated list and drops empty pieces, so "A;;B;" gives A and B, and an empty
// text gives an empty list.
QStringList splitNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// ---------------------------------------------------------------------------------------------

DeclaredField::DeclaredField(const char *name)
{
    // The column is tied to its field by this shared name, so both always start out with the same
    // name.
    m_field.name = QString::fromLatin1(name);
    m_column.fieldName = m_field.name;
}

DeclaredField &DeclaredField::title(const QString &title)
{
    m_field.title = title;
    return *this;
}

// Every setter returns the declaration itself so that calls chain; each call overwrites what an
// earlier call of the same setter set.
DeclaredField &DeclaredField::required(bool on)
{
    m_field.required = on;
    return *this;
}

DeclaredField &DeclaredField::readOnly(bool on)
{
    m_field.readOnly = on;
    return *this;
}

DeclaredField &DeclaredField::displayFormat(const QString &format)
{
    m_field.displayFormat = format;
    return *this;
}

DeclaredField &DeclaredField::editFormat(const QString &format)
{
    m_field.editFormat = format;
    return *this;
}

DeclaredField &DeclaredField::defaultValue(const QVariant &value)
{
    m_field.defaultValue = value;
    return *this;
}

DeclaredField &DeclaredField::defaultToday()
{
    m_field.defaultToday = true;
    return *this;
}

DeclaredField &DeclaredField::currency()
{
    m_field.currency = true;
    return *this;
}

DeclaredField &DeclaredField::emptyAsNull(bool on)
{
    m_field.emptyAsNull = on;
    return *this;
}

// Kind and size are set together, so a later call with the default size also replaces a size given
// earlier.
DeclaredField &DeclaredField::kind(Db::FieldKind kind, int size)
{
    m_field.kind = kind;
    m_field.size = size;
    return *this;
}

// The key lists pair up by position: the first of keys matches the first of listKeys. checkFields
// reports lists of different lengths, an empty key list and a missing result. The list dataset is
// kept only as a name and is looked up later in the window.
DeclaredField &DeclaredField::lookup(const char *keys, const char *dataSet, const char *result,
                             const char *listKeys)
{
    m_field.lookup.keyFields = splitNames(keys);
    m_field.lookup.lookupKeyFields = splitNames(listKeys);
    m_field.lookup.resultField = QString::fromLatin1(result);
    m_lookupDataSet = QString::fromLatin1(dataSet);
    return *this;
}

DeclaredField &DeclaredField::calculated(std::function<QVariant(const Db::DataSet &, int)> calculate)
{
    m_field.calculate = std::move(calculate);
    return *this;
}

// Kept on the field itself; the edit dialog shows such a field read-only, with the grid's text
// rather than its value.
DeclaredField &DeclaredField::displayText(std::function<QString(const QVariant &)> text)
{
    m_field.displayText = std::move(text);
    return *this;
}

DeclaredField &DeclaredField::dropDown(const QList<Grid::DropDownColumn> &columns, bool titles)
{
    m_column.dropDownColumns = columns;
    m_column.dropDownTitles = titles;
    return *this;
}

DeclaredField &DeclaredField::onDropDown(std::function<void(Grid::DBGrid *, int)> handler)
{
    m_column.onDropDown = std::move(handler);
    return *this;
}

DeclaredField &DeclaredField::freeText()
{
    m_column.freeText = true;
    return *this;
}

// Hidden combines invisible and noColumn: the field is not shown and the grid gets no column for
// it. invisible alone keeps the column, and noColumn alone keeps the field visible.
DeclaredField &DeclaredField::hidden()
{
    m_field.visible = false;
    m_hasColumn = false;
    return *this;
}

DeclaredField &DeclaredField::invisible()
{
    m_field.visible = false;
    return *this;
}

DeclaredField &DeclaredField::noColumn()
{
    m_hasColumn = false;
    return *this;
}

DeclaredField &DeclaredField::width(int characters)
{
    m_width = characters;
    return *this;
}

DeclaredField &DeclaredField::columnTitle(const QString &title)
{
    m_column.title = title;
    return *this;
}

DeclaredField &DeclaredField::footer(Grid::FooterKind kind)
{
    m_column.footer = kind;
    return *this;
}

DeclaredField &DeclaredField::fontColor(const QColor &color)
{
    m_column.fontColor = color;
    return *this;
}

// The lists pair by position. The edit dialog reads one pick text for each key, so pickList needs
// at least as many entries as keyList.
DeclaredField &DeclaredField::picks(const QStringList &pickList, const QStringList &keyList)
{
    m_column.pickList = pickList;
    m_column.keyList = keyList;
    return *this;
}

// A long text is simply an edit button with Ctrl+E as its key.
DeclaredField &DeclaredField::longText()
{
    return editButton(QKeySequence(Qt::CTRL | Qt::Key_E));
}

DeclaredField &DeclaredField::editButton(const QKeySequence &shortcut)
{
    m_column.editButton = true;
    m_column.editButtonShortcut = shortcut;
    return *this;
}

DeclaredField &DeclaredField::columnReadOnly(bool on)
{
    m_column.readOnly = on;
    return *this;
}

DeclaredField &DeclaredField::columnTag(int tag)
{
    m_column.tag = tag;
    return *this;
}

// Only stores the adjuster; nothing in this file calls it.
DeclaredField &DeclaredField::columnFont(const std::function<void(QFont &)> &adjust)
{
    m_font = adjust;
    return *this;
}

// ---------------------------------------------------------------------------------------------

DeclaredDataSet::DeclaredDataSet(const char *name) : m_name(QString::fromLatin1(name)) {}

DeclaredDataSet &DeclaredDataSet::select(const QString &sql)
{
    m_select = sql;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::insert(const QString &sql)
{
    m_insert = sql;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::update(const QString &sql)
{
    m_update = sql;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::remove(const QString &sql)
{
    m_delete = sql;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::refresh(const QString &sql)
{
    m_refresh = sql;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::updateTable(const char *table)
{
    m_updateTable = QString::fromLatin1(table);
    return *this;
}

DeclaredDataSet &DeclaredDataSet::keys(const char *fields)
{
    m_keys = QString::fromLatin1(fields);
    return *this;
}

DeclaredDataSet &DeclaredDataSet::changedColumnsOnly()
{
    m_changedOnly = true;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::requiredFromMetadata()
{
    m_requiredFromMetadata = true;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::readOnlyBeyondUpdateTable()
{
    m_readOnlyBeyondUpdateTable = true;
    return *this;
}

DeclaredDataSet &DeclaredDataSet::generator(const char *field, const char *generator,
                                    Db::GeneratorTiming timing)
{
    m_generators.append({QString::fromLatin1(field), QString::fromLatin1(generator), timing});
    return *this;
}

DeclaredDataSet &DeclaredDataSet::master(const char *dataSet)
{
    m_master = QString::fromLatin1(dataSet);
    return *this;
}

DeclaredDataSet &DeclaredDataSet::condition(const QString &name, const QString &filter, bool enabled)
{
    m_conditions.append({name, filter, enabled});
    return *this;
}

DeclaredDataSet &DeclaredDataSet::parameter(const char *name, const QVariant &value)
{
    m_parameters.append({QString::fromLatin1(name), value});
    return *this;
}

// Sets tag 1, which applyTo passes on unchanged through setTag.
DeclaredDataSet &DeclaredDataSet::openedByWindow()
{
    m_tag = 1;
    return *this;
}

// Appends, so several calls add up; a repeated name is reported by checkFields and ignoring case.
DeclaredDataSet &DeclaredDataSet::fields(const QList<DeclaredField> &fields)
{
    m_fields += fields;
    return *this;
}

// Matches ignoring case and returns the first match. The pointer points into m_fields and lasts
// only until that list changes.
const DeclaredField *DeclaredDataSet::findField(const QString &name) const
{
    for (const DeclaredField &field : m_fields) {
        if (field.name().compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// An empty SQL text, table or key list leaves the dataset's own setting in place. The two metadata
// flags and titles from descriptions are set on every call, so a declaration without them turns
// them off. Generators, conditions and parameters are applied in the order they were declared.
void DeclaredDataSet::applyTo(Db::DataSet &dataSet) const
{
    dataSet.setTag(m_tag);
    if (!m_updateTable.isEmpty())
        dataSet.setUpdateTable(m_updateTable);
    if (!m_select.isEmpty())
        dataSet.setSelectSql(m_select);
    if (!m_insert.isEmpty())
        dataSet.setInsertSql(m_insert);
    if (!m_update.isEmpty())
        dataSet.setUpdateSql(m_update);
    if (!m_delete.isEmpty())
        dataSet.setDeleteSql(m_delete);
    if (!m_refresh.isEmpty())
        dataSet.setRefreshSql(m_refresh);
    if (!m_keys.isEmpty())
        dataSet.setKeyFields(m_keys);
    // every update writes only what the user changed (the dataset's default); a window
    // declaring it says so once more
    if (m_changedOnly)
        dataSet.setUpdateChangedFieldsOnly(true);
    dataSet.setRequiredFromMetadata(m_requiredFromMetadata);
    dataSet.setReadOnlyBeyondUpdateTable(m_readOnlyBeyondUpdateTable);
    dataSet.setTitlesFromDescriptions(true);
    for (const Generator &generator : m_generators)
        dataSet.setGenerator(generator.field, generator.generator, generator.timing);
    for (const Db::Condition &condition : m_conditions)
        dataSet.addCondition(condition.name, condition.filter, condition.enabled);
    for (const auto &[name, value] : m_parameters)
        dataSet.setParameter(name, value);
}

// ---------------------------------------------------------------------------------------------

DeclaredGrid::DeclaredGrid(const char *name, const char *dataSet)
    : m_name(QString::fromLatin1(name))
    , m_dataSet(QString::fromLatin1(dataSet))
{
}

// Replaces any earlier list. An empty list makes checkOpenedDataSets use every declared field that
// has a column.
DeclaredGrid &DeclaredGrid::columns(std::initializer_list<const char *> fieldNames)
{
    m_columns.clear();
    for (const char *name : fieldNames)
        m_columns.append(QString::fromLatin1(name));
    return *this;
}

// A single untitled panel that replaces any tabs declared before.
DeclaredGrid &DeclaredGrid::detail(const char *grid, int height)
{
    m_details = {{QString(), QString::fromLatin1(grid)}};
    m_tabbed = false;
    m_detailHeight = height;
    return *this;
}

// Replaces any earlier panel or tabs; each tab keeps its title next to its grid name.
DeclaredGrid &DeclaredGrid::detailTabs(const QList<Tab> &tabs, int height)
{
    m_details.clear();
    for (const Tab &tab : tabs)
        m_details.append({tab.title, QString::fromLatin1(tab.grid)});
    m_tabbed = true;
    m_detailHeight = height;
    return *this;
}

DeclaredGrid &DeclaredGrid::detailToolBar(const char *name)
{
    m_detailToolBar = QString::fromLatin1(name);
    return *this;
}

DeclaredGrid &DeclaredGrid::fitToWidth()
{
    m_fitToWidth = true;
    return *this;
}

DeclaredGrid &DeclaredGrid::readOnly()
{
    m_readOnly = true;
    return *this;
}

DeclaredGrid &DeclaredGrid::navigator(const QList<Grid::NavigatorButton> &buttons)
{
    m_navigator = buttons;
    return *this;
}

DeclaredGrid &DeclaredGrid::hint(const QString &hint)
{
    m_hint = hint;
    return *this;
}

DeclaredGrid &DeclaredGrid::confirmDelete()
{
    m_confirmDelete = true;
    return *this;
}

// Turns the confirmation off and keeps the reason; a later confirmDelete turns it back on but does
// not clear the reason.
DeclaredGrid &DeclaredGrid::deleteWithoutQuestion(const QString &why)
{
    m_confirmDelete = false;
    m_noDeleteQuestion = why;
    return *this;
}

DeclaredGrid &DeclaredGrid::sortMark(const char *field, Qt::SortOrder order)
{
    m_sortMarkField = QString::fromLatin1(field);
    m_sortMarkOrder = order;
    return *this;
}

DeclaredGrid &DeclaredGrid::holder(const char *className)
{
    m_holder = QString::fromLatin1(className);
    return *this;
}

// ---------------------------------------------------------------------------------------------

DeclaredWindow::DeclaredWindow(const char *settingsName) : m_settingsName(QString::fromLatin1(settingsName))
{
}

DeclaredWindow &DeclaredWindow::dataSet(const DeclaredDataSet &dataSet)
{
    m_dataSets.append(dataSet);
    return *this;
}

DeclaredWindow &DeclaredWindow::grid(const DeclaredGrid &grid)
{
    m_grids.append(grid);
    return *this;
}

// Unlike findField, the match here is exact and case-sensitive; the first dataset with that name
// wins.
const DeclaredDataSet *DeclaredWindow::findDataSet(const QString &name) const
{
    for (const DeclaredDataSet &dataSet : m_dataSets) {
        if (dataSet.name() == name)
            return &dataSet;
    }
    return nullptr;
}

const DeclaredGrid *DeclaredWindow::findGrid(const QString &name) const
{
    for (const DeclaredGrid &grid : m_grids) {
        if (grid.name() == name)
            return &grid;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Reports each repeat after the first, so a name that appears three times gives two problems.
// Without case sensitivity the names are compared upper-cased.
void checkUnique(const QStringList &names, const QString &what, QStringList &problems,
                 Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString key = sensitivity == Qt::CaseSensitive ? name : name.toUpper();
        if (seen.contains(key))
            problems.append(QStringLiteral("%1 \"%2\" is declared twice").arg(what, name));
        seen.insert(key);
    }
}

void checkFields(const DeclaredDataSet &dataSet, const DeclaredWindow &window, QStringList &problems)
{
    QStringList names;
    for (const DeclaredField &field : dataSet.fieldList()) {
        names.append(field.name());
        // Only look-up fields go on to the reference checks; every field name is still collected
        // for the duplicate check.
        if (field.lookupDataSet().isEmpty())
            continue;
        if (!window.findDataSet(field.lookupDataSet()))
            problems.append(QStringLiteral("field %1.%2: look-up in the undeclared dataset \"%3\"")
                                .arg(dataSet.name(), field.name(), field.lookupDataSet()));
        const Db::LookupSpec &lookup = field.field().lookup;
        // "A;B" paired with "X" fails here, and so does a look-up declared with empty key lists.
        if (lookup.keyFields.isEmpty() || lookup.keyFields.size() != lookup.lookupKeyFields.size()
            || lookup.resultField.isEmpty())
            problems.append(QStringLiteral("field %1.%2: the look-up's key lists differ in length or name no result")
                                .arg(dataSet.name(), field.name()));
    }
    checkUnique(names, QStringLiteral("field of %1").arg(dataSet.name()), problems,
                Qt::CaseInsensitive);
}

// Without its dataset the grid's columns cannot be checked, so a single problem is reported and
// the rest is skipped.
void checkGrid(const DeclaredGrid &grid, const DeclaredWindow &window, QStringList &problems)
{
    const DeclaredDataSet *dataSet = window.findDataSet(grid.dataSetName());
    if (!dataSet) {
        problems.append(QStringLiteral("grid %1: undeclared dataset \"%2\"")
                            .arg(grid.name(), grid.dataSetName()));
        return;
    }
    // a grid naming its own columns names declared fields, so that no name goes unchecked
    for (const QString &column : grid.columnNames()) {
        if (!dataSet->findField(column))
            problems.append(QStringLiteral("grid %1: column \"%2\" is no declared field of %3")
                                .arg(grid.name(), column, dataSet->name()));
    }
    if (!grid.sortMarkField().isEmpty() && !dataSet->findField(grid.sortMarkField()))
        problems.append(QStringLiteral("grid %1: the sort mark's column \"%2\" is no declared field")
                            .arg(grid.name(), grid.sortMarkField()));
    // A detail that points back to its own grid is declared, so the else branch is reached only in
    // that case.
    for (const auto &[title, detail] : grid.detailGrids()) {
        if (!window.findGrid(detail))
            problems.append(QStringLiteral("grid %1: its panel shows the undeclared grid \"%2\"")
                                .arg(grid.name(), detail));
        else if (detail == grid.name())
            problems.append(QStringLiteral("grid %1 is shown in its own panel").arg(grid.name()));
    }
}

} // namespace

// The statement is read as UTF-8, whereas the names are read as Latin-1.
DeclaredDataSet listDataSet(const char *name, const char *select)
{
    return DeclaredDataSet(name).select(QString::fromUtf8(select));
}

// Problems come in declaration order: all dataset problems (masters and fields) with the dataset
// duplicates after them, then the grid problems and then the grid and panel duplicates.
QStringList checkDeclaration(const DeclaredWindow &window)
{
    QStringList problems;
    if (window.settingsName().isEmpty())
        problems.append(QStringLiteral("the window declares no settings name"));
    QStringList dataSetNames;
    for (const DeclaredDataSet &dataSet : window.dataSets()) {
        dataSetNames.append(dataSet.name());
        if (!dataSet.masterName().isEmpty()) {
            // A dataset naming itself as master is found by the lookup, so the self-reference is
            // caught in the else branch.
            if (!window.findDataSet(dataSet.masterName()))
                problems.append(QStringLiteral("dataset %1: undeclared master \"%2\"")
                                    .arg(dataSet.name(), dataSet.masterName()));
            else if (dataSet.masterName() == dataSet.name())
                problems.append(QStringLiteral("dataset %1 is its own master")
                                    .arg(dataSet.name()));
        }
        checkFields(dataSet, window, problems);
    }
    checkUnique(dataSetNames, QStringLiteral("dataset"), problems);
    QStringList gridNames;
    QStringList shownInPanels;
    for (const DeclaredGrid &grid : window.grids()) {
        gridNames.append(grid.name());
        checkGrid(grid, window, problems);
        for (const auto &detail : grid.detailGrids())
            shownInPanels.append(detail.second);
    }
    checkUnique(gridNames, QStringLiteral("grid"), problems);
    // A grid shown in two panels, or twice in one list of tabs, is reported here.
    checkUnique(shownInPanels, QStringLiteral("grid in a panel"), problems);
    return problems;
}

namespace {

// Needs the built dataset; dataSetNamed may return null, and a look-up list that is not open is
// skipped rather than reported.
void checkOpenedFields(const DeclaredDataSet &declared, const Db::DataSet &dataSet,
                       const std::function<Db::DataSet *(const QString &)> &dataSetNamed,
                       QStringList &problems)
{
    for (const DeclaredField &field : declared.fieldList()) {
        const Db::Field *built = dataSet.findField(field.name());
        if (!built) {
            problems.append(QStringLiteral("field %1.%2 was not built").arg(declared.name(), field.name()));
            continue;
        }
        // A field the statement does not give is built as a look-up. When no look-up dataset was
        // declared for it, it is a name the statement misses.
        if (built->role == Db::Field::Role::Lookup && field.lookupDataSet().isEmpty()) {
            problems.append(QStringLiteral("field %1.%2: the statement selects no such column, and it is no look-up or calculation")
                                .arg(declared.name(), field.name()));
            continue;
        }
        if (field.lookupDataSet().isEmpty())
            continue;
        for (const QString &key : field.field().lookup.keyFields) {
            if (!dataSet.findField(key))
                problems.append(QStringLiteral("field %1.%2: the look-up key \"%3\" is no field of the dataset")
                                    .arg(declared.name(), field.name(), key));
        }
        const Db::DataSet *list = dataSetNamed(field.lookupDataSet());
        if (!list || !list->isActive())
            continue;
        const Db::LookupSpec &lookup = field.field().lookup;
        // Each name the look-up reads from its list must exist there: the list keys, the result
        // and every drop-down column.
        QStringList listFields = lookup.lookupKeyFields + QStringList{lookup.resultField};
        for (const Grid::DropDownColumn &shown : field.column().dropDownColumns)
            listFields.append(shown.fieldName);
        for (const QString &name : std::as_const(listFields)) {
            if (!list->findField(name))
                problems.append(QStringLiteral("field %1.%2: %3 has no field \"%4\"")
                                    .arg(declared.name(), field.name(), list->objectName(), name));
        }
    }
}

// Each parameter with the master prefix is checked once. Without a master it is reported; with an
// open master, the name after the prefix must be a master field. With prefix "MAS_", "MAS_ID"
// needs a field "ID".
void checkMasterParameters(const DeclaredDataSet &declared, const Db::DataSet &dataSet,
                           QStringList &problems)
{
    const QString prefix = QString::fromLatin1(Db::MasterPrefix);
    const Db::DataSet *master = dataSet.master();
    for (const QString &name : Db::ParsedSql::parse(dataSet.selectSql()).uniqueNames()) {
        if (!name.startsWith(prefix))
            continue;
        if (!master)
            problems.append(QStringLiteral("dataset %1: parameter %2 without a master")
                                .arg(declared.name(), name));
        else if (master->isActive() && !master->findField(name.mid(prefix.size())))
            problems.append(QStringLiteral("dataset %1: its master %3 gives no parameter %2")
                                .arg(declared.name(), name, master->objectName()));
    }
}

} // namespace

// Datasets that are undeclared, unresolved or not open are skipped, so the result covers only what
// can be seen in open datasets.
QStringList checkOpenedDataSets(const DeclaredWindow &window,
                                const std::function<Db::DataSet *(const QString &)> &dataSetNamed)
{
    QStringList problems;
    for (const DeclaredDataSet &declared : window.dataSets()) {
        const Db::DataSet *dataSet = dataSetNamed(declared.name());
        if (!dataSet || !dataSet->isActive())
            continue;
        checkOpenedFields(declared, *dataSet, dataSetNamed, problems);
        checkMasterParameters(declared, *dataSet, problems);
    }
    for (const DeclaredGrid &grid : window.grids()) {
        const Db::DataSet *dataSet = dataSetNamed(grid.dataSetName());
        if (!dataSet || !dataSet->isActive())
            continue;
        const DeclaredDataSet *declared = window.findDataSet(grid.dataSetName());
        QStringList columns = grid.columnNames();
        // With no columns of its own, the grid is checked against the declared fields that have a
        // column.
        if (columns.isEmpty() && declared) {
            for (const DeclaredField &field : declared->fieldList()) {
                if (field.hasColumn())
                    columns.append(field.name());
            }
        }
        for (const QString &column : columns) {
            if (!dataSet->findField(column))
                problems.append(QStringLiteral("grid %1: %3 has no field \"%2\"")
                                    .arg(grid.name(), column, dataSet->objectName()));
        }
    }
    return problems;
}

} // namespace Framework
