#include "WindowDeclaration.h"

#include "platform/db/SqlParameters.h"

#include <QSet>

namespace Framework {

namespace {

QStringList splitNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// ---------------------------------------------------------------------------------------------

FieldSpec::FieldSpec(const char *name)
{
    m_field.name = QString::fromLatin1(name);
    m_column.fieldName = m_field.name;
}

FieldSpec &FieldSpec::title(const QString &title)
{
    m_field.title = title;
    return *this;
}

FieldSpec &FieldSpec::required(bool on)
{
    m_field.required = on;
    return *this;
}

FieldSpec &FieldSpec::readOnly(bool on)
{
    m_field.readOnly = on;
    return *this;
}

FieldSpec &FieldSpec::displayFormat(const QString &format)
{
    m_field.displayFormat = format;
    return *this;
}

FieldSpec &FieldSpec::editFormat(const QString &format)
{
    m_field.editFormat = format;
    return *this;
}

FieldSpec &FieldSpec::defaultValue(const QVariant &value)
{
    m_field.defaultValue = value;
    return *this;
}

FieldSpec &FieldSpec::defaultToday()
{
    m_field.defaultToday = true;
    return *this;
}

FieldSpec &FieldSpec::currency()
{
    m_field.currency = true;
    return *this;
}

FieldSpec &FieldSpec::emptyAsNull(bool on)
{
    m_field.emptyAsNull = on;
    return *this;
}

FieldSpec &FieldSpec::kind(Db::FieldKind kind, int size)
{
    m_field.kind = kind;
    m_field.size = size;
    return *this;
}

FieldSpec &FieldSpec::lookup(const char *keys, const char *dataSet, const char *result,
                             const char *listKeys)
{
    m_field.lookup.keyFields = splitNames(keys);
    m_field.lookup.lookupKeyFields = splitNames(listKeys);
    m_field.lookup.resultField = QString::fromLatin1(result);
    m_lookupDataSet = QString::fromLatin1(dataSet);
    return *this;
}

FieldSpec &FieldSpec::calculated(std::function<QVariant(const Db::DataSet &, int)> calculate)
{
    m_field.calculate = std::move(calculate);
    return *this;
}

FieldSpec &FieldSpec::displayText(std::function<QString(const QVariant &)> text)
{
    m_field.displayText = std::move(text);
    return *this;
}

FieldSpec &FieldSpec::dropDown(const QList<Grid::DropDownColumn> &columns, bool titles)
{
    m_column.dropDownColumns = columns;
    m_column.dropDownTitles = titles;
    return *this;
}

FieldSpec &FieldSpec::onDropDown(std::function<void(Grid::DBGrid *, int)> handler)
{
    m_column.onDropDown = std::move(handler);
    return *this;
}

FieldSpec &FieldSpec::freeText()
{
    m_column.freeText = true;
    return *this;
}

FieldSpec &FieldSpec::hidden()
{
    m_field.visible = false;
    m_hasColumn = false;
    return *this;
}

FieldSpec &FieldSpec::invisible()
{
    m_field.visible = false;
    return *this;
}

FieldSpec &FieldSpec::noColumn()
{
    m_hasColumn = false;
    return *this;
}

FieldSpec &FieldSpec::width(int characters)
{
    m_width = characters;
    return *this;
}

FieldSpec &FieldSpec::columnTitle(const QString &title)
{
    m_column.title = title;
    return *this;
}

FieldSpec &FieldSpec::footer(Grid::FooterKind kind)
{
    m_column.footer = kind;
    return *this;
}

FieldSpec &FieldSpec::fontColor(const QColor &color)
{
    m_column.fontColor = color;
    return *this;
}

FieldSpec &FieldSpec::picks(const QStringList &pickList, const QStringList &keyList)
{
    m_column.pickList = pickList;
    m_column.keyList = keyList;
    return *this;
}

FieldSpec &FieldSpec::editButton(const QKeySequence &shortcut)
{
    m_column.editButton = true;
    m_column.editButtonShortcut = shortcut;
    return *this;
}

FieldSpec &FieldSpec::columnReadOnly(bool on)
{
    m_column.readOnly = on;
    return *this;
}

FieldSpec &FieldSpec::columnTag(int tag)
{
    m_column.tag = tag;
    return *this;
}

FieldSpec &FieldSpec::columnFont(const std::function<void(QFont &)> &adjust)
{
    m_font = adjust;
    return *this;
}

// ---------------------------------------------------------------------------------------------

DataSetSpec::DataSetSpec(const char *name) : m_name(QString::fromLatin1(name)) {}

DataSetSpec &DataSetSpec::select(const QString &sql)
{
    m_select = sql;
    return *this;
}

DataSetSpec &DataSetSpec::insert(const QString &sql)
{
    m_insert = sql;
    return *this;
}

DataSetSpec &DataSetSpec::update(const QString &sql)
{
    m_update = sql;
    return *this;
}

DataSetSpec &DataSetSpec::remove(const QString &sql)
{
    m_delete = sql;
    return *this;
}

DataSetSpec &DataSetSpec::refresh(const QString &sql)
{
    m_refresh = sql;
    return *this;
}

DataSetSpec &DataSetSpec::updateTable(const char *table)
{
    m_updateTable = QString::fromLatin1(table);
    return *this;
}

DataSetSpec &DataSetSpec::keys(const char *fields)
{
    m_keys = QString::fromLatin1(fields);
    return *this;
}

DataSetSpec &DataSetSpec::changedColumnsOnly()
{
    m_changedOnly = true;
    return *this;
}

DataSetSpec &DataSetSpec::requiredFromMetadata()
{
    m_requiredFromMetadata = true;
    return *this;
}

DataSetSpec &DataSetSpec::readOnlyBeyondUpdateTable()
{
    m_readOnlyBeyondUpdateTable = true;
    return *this;
}

DataSetSpec &DataSetSpec::generator(const char *field, const char *generator,
                                    Db::GeneratorTiming timing)
{
    m_generators.append({QString::fromLatin1(field), QString::fromLatin1(generator), timing});
    return *this;
}

DataSetSpec &DataSetSpec::master(const char *dataSet)
{
    m_master = QString::fromLatin1(dataSet);
    return *this;
}

DataSetSpec &DataSetSpec::condition(const QString &name, const QString &filter, bool enabled)
{
    m_conditions.append({name, filter, enabled});
    return *this;
}

DataSetSpec &DataSetSpec::parameter(const char *name, const QVariant &value)
{
    m_parameters.append({QString::fromLatin1(name), value});
    return *this;
}

DataSetSpec &DataSetSpec::openedByWindow()
{
    m_tag = 1;
    return *this;
}

DataSetSpec &DataSetSpec::fields(const QList<FieldSpec> &fields)
{
    m_fields += fields;
    return *this;
}

const FieldSpec *DataSetSpec::findField(const QString &name) const
{
    for (const FieldSpec &field : m_fields) {
        if (field.name().compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

void DataSetSpec::applyTo(Db::DataSet &dataSet) const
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
    dataSet.setUpdateChangedFieldsOnly(m_changedOnly);
    dataSet.setRequiredFromMetadata(m_requiredFromMetadata);
    dataSet.setReadOnlyBeyondUpdateTable(m_readOnlyBeyondUpdateTable);
    for (const Generator &generator : m_generators)
        dataSet.setGenerator(generator.field, generator.generator, generator.timing);
    for (const Db::Condition &condition : m_conditions)
        dataSet.addCondition(condition.name, condition.filter, condition.enabled);
    for (const auto &[name, value] : m_parameters)
        dataSet.setParameter(name, value);
}

// ---------------------------------------------------------------------------------------------

GridSpec::GridSpec(const char *name, const char *dataSet)
    : m_name(QString::fromLatin1(name))
    , m_dataSet(QString::fromLatin1(dataSet))
{
}

GridSpec &GridSpec::columns(std::initializer_list<const char *> fieldNames)
{
    m_columns.clear();
    for (const char *name : fieldNames)
        m_columns.append(QString::fromLatin1(name));
    return *this;
}

GridSpec &GridSpec::detail(const char *grid, int height)
{
    m_details = {{QString(), QString::fromLatin1(grid)}};
    m_tabbed = false;
    m_detailHeight = height;
    return *this;
}

GridSpec &GridSpec::detailTabs(const QList<Tab> &tabs, int height)
{
    m_details.clear();
    for (const Tab &tab : tabs)
        m_details.append({tab.title, QString::fromLatin1(tab.grid)});
    m_tabbed = true;
    m_detailHeight = height;
    return *this;
}

GridSpec &GridSpec::fitToWidth()
{
    m_fitToWidth = true;
    return *this;
}

GridSpec &GridSpec::readOnly()
{
    m_readOnly = true;
    return *this;
}

GridSpec &GridSpec::findAsYouType()
{
    m_findAsYouType = true;
    return *this;
}

GridSpec &GridSpec::navigator(const QList<Grid::NavigatorButton> &buttons)
{
    m_navigator = buttons;
    return *this;
}

GridSpec &GridSpec::hint(const QString &hint)
{
    m_hint = hint;
    return *this;
}

GridSpec &GridSpec::confirmDelete()
{
    m_confirmDelete = true;
    return *this;
}

GridSpec &GridSpec::sortMark(const char *field, Qt::SortOrder order)
{
    m_sortMarkField = QString::fromLatin1(field);
    m_sortMarkOrder = order;
    return *this;
}

GridSpec &GridSpec::holder(const char *className)
{
    m_holder = QString::fromLatin1(className);
    return *this;
}

// ---------------------------------------------------------------------------------------------

WindowSpec::WindowSpec(const char *settingsName) : m_settingsName(QString::fromLatin1(settingsName))
{
}

WindowSpec &WindowSpec::dataSet(const DataSetSpec &dataSet)
{
    m_dataSets.append(dataSet);
    return *this;
}

WindowSpec &WindowSpec::grid(const GridSpec &grid)
{
    m_grids.append(grid);
    return *this;
}

const DataSetSpec *WindowSpec::findDataSet(const QString &name) const
{
    for (const DataSetSpec &dataSet : m_dataSets) {
        if (dataSet.name() == name)
            return &dataSet;
    }
    return nullptr;
}

const GridSpec *WindowSpec::findGrid(const QString &name) const
{
    for (const GridSpec &grid : m_grids) {
        if (grid.name() == name)
            return &grid;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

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

void checkFields(const DataSetSpec &dataSet, const WindowSpec &window, QStringList &problems)
{
    QStringList names;
    for (const FieldSpec &field : dataSet.fieldSpecs()) {
        names.append(field.name());
        if (field.lookupDataSet().isEmpty())
            continue;
        if (!window.findDataSet(field.lookupDataSet()))
            problems.append(QStringLiteral("field %1.%2: look-up in the undeclared dataset \"%3\"")
                                .arg(dataSet.name(), field.name(), field.lookupDataSet()));
        const Db::LookupSpec &lookup = field.field().lookup;
        if (lookup.keyFields.isEmpty() || lookup.keyFields.size() != lookup.lookupKeyFields.size()
            || lookup.resultField.isEmpty())
            problems.append(QStringLiteral("field %1.%2: the look-up's key lists differ in length or name no result")
                                .arg(dataSet.name(), field.name()));
    }
    checkUnique(names, QStringLiteral("field of %1").arg(dataSet.name()), problems,
                Qt::CaseInsensitive);
}

void checkGrid(const GridSpec &grid, const WindowSpec &window, QStringList &problems)
{
    const DataSetSpec *dataSet = window.findDataSet(grid.dataSetName());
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
    for (const auto &[title, detail] : grid.detailGrids()) {
        if (!window.findGrid(detail))
            problems.append(QStringLiteral("grid %1: its panel shows the undeclared grid \"%2\"")
                                .arg(grid.name(), detail));
        else if (detail == grid.name())
            problems.append(QStringLiteral("grid %1 is shown in its own panel").arg(grid.name()));
    }
}

} // namespace

QStringList checkDeclaration(const WindowSpec &window)
{
    QStringList problems;
    if (window.settingsName().isEmpty())
        problems.append(QStringLiteral("the window declares no settings name"));
    QStringList dataSetNames;
    for (const DataSetSpec &dataSet : window.dataSets()) {
        dataSetNames.append(dataSet.name());
        if (!dataSet.masterName().isEmpty()) {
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
    for (const GridSpec &grid : window.grids()) {
        gridNames.append(grid.name());
        checkGrid(grid, window, problems);
        for (const auto &detail : grid.detailGrids())
            shownInPanels.append(detail.second);
    }
    checkUnique(gridNames, QStringLiteral("grid"), problems);
    checkUnique(shownInPanels, QStringLiteral("grid in a panel"), problems);
    return problems;
}

namespace {

void checkOpenedFields(const DataSetSpec &spec, const Db::DataSet &dataSet,
                       const std::function<Db::DataSet *(const QString &)> &dataSetNamed,
                       QStringList &problems)
{
    for (const FieldSpec &field : spec.fieldSpecs()) {
        const Db::Field *built = dataSet.findField(field.name());
        if (!built) {
            problems.append(QStringLiteral("field %1.%2 was not built").arg(spec.name(), field.name()));
            continue;
        }
        if (built->role == Db::Field::Role::Lookup && field.lookupDataSet().isEmpty()) {
            problems.append(QStringLiteral("field %1.%2: the statement selects no such column, and it is no look-up or calculation")
                                .arg(spec.name(), field.name()));
            continue;
        }
        if (field.lookupDataSet().isEmpty())
            continue;
        for (const QString &key : field.field().lookup.keyFields) {
            if (!dataSet.findField(key))
                problems.append(QStringLiteral("field %1.%2: the look-up key \"%3\" is no field of the dataset")
                                    .arg(spec.name(), field.name(), key));
        }
        const Db::DataSet *list = dataSetNamed(field.lookupDataSet());
        if (!list || !list->isActive())
            continue;
        const Db::LookupSpec &lookup = field.field().lookup;
        QStringList listFields = lookup.lookupKeyFields + QStringList{lookup.resultField};
        for (const Grid::DropDownColumn &shown : field.column().dropDownColumns)
            listFields.append(shown.fieldName);
        for (const QString &name : std::as_const(listFields)) {
            if (!list->findField(name))
                problems.append(QStringLiteral("field %1.%2: %3 has no field \"%4\"")
                                    .arg(spec.name(), field.name(), list->objectName(), name));
        }
    }
}

void checkMasterParameters(const DataSetSpec &spec, const Db::DataSet &dataSet,
                           QStringList &problems)
{
    const QString prefix = QString::fromLatin1(Db::MasterPrefix);
    const Db::DataSet *master = dataSet.master();
    for (const QString &name : Db::ParsedSql::parse(dataSet.selectSql()).uniqueNames()) {
        if (!name.startsWith(prefix))
            continue;
        if (!master)
            problems.append(QStringLiteral("dataset %1: parameter %2 without a master")
                                .arg(spec.name(), name));
        else if (master->isActive() && !master->findField(name.mid(prefix.size())))
            problems.append(QStringLiteral("dataset %1: its master %3 gives no parameter %2")
                                .arg(spec.name(), name, master->objectName()));
    }
}

} // namespace

QStringList checkOpenedDataSets(const WindowSpec &window,
                                const std::function<Db::DataSet *(const QString &)> &dataSetNamed)
{
    QStringList problems;
    for (const DataSetSpec &spec : window.dataSets()) {
        const Db::DataSet *dataSet = dataSetNamed(spec.name());
        if (!dataSet || !dataSet->isActive())
            continue;
        checkOpenedFields(spec, *dataSet, dataSetNamed, problems);
        checkMasterParameters(spec, *dataSet, problems);
    }
    for (const GridSpec &grid : window.grids()) {
        const Db::DataSet *dataSet = dataSetNamed(grid.dataSetName());
        if (!dataSet || !dataSet->isActive())
            continue;
        const DataSetSpec *spec = window.findDataSet(grid.dataSetName());
        QStringList columns = grid.columnNames();
        if (columns.isEmpty() && spec) {
            for (const FieldSpec &field : spec->fieldSpecs()) {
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
