// Opening, fetching, fields, parameters, conditions and navigation of a dataset.

#include "DataSet.h"

#include "Database.h"
#include "DbLogging.h"
#include "DbTexts.h"
#include "Decimal.h"
#include "Error.h"
#include "SqlText.h"
#include "Transaction.h"

namespace Db {

int Condition::radioGroup() const
{
    // Up to three characters after the first bar hold the group: "Open|12" gives 12, "Open|1234"
    // gives 123, no bar gives 0 for no group, and non-digits after the bar throw.
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return 0;
    bool ok = false;
    const int group = name.mid(bar + 1, 3).toInt(&ok);
    if (!ok)
        throw Error(ErrorKind::Conversion, Texts::badConditionGroup().arg(name));
    return group;
}

QString Condition::caption() const
{
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    return bar < 0 ? name : name.left(bar);
}

DataSet::DataSet(Database &database, Transaction &transaction, QObject *parent)
    : QObject(parent)
    , m_database(&database)
    , m_transaction(&transaction)
{
}

DataSet::~DataSet()
{
    // The dataset leaves its master's list and clears the master of each of its details, so no
    // signal connection or list entry keeps pointing at it.
    setMaster(nullptr);
    const QList<DataSet *> details = m_details; // each detail takes itself off the list
    for (DataSet *detail : details)
        detail->setMaster(nullptr);
}

void DataSet::setUpdateSql(const QString &sql)
{
    m_updateSql = sql;
    // The assigned parameters are worked out once, here, instead of on every post.
    m_assignedParameters = SqlText::assignedParameters(sql);
}

void DataSet::setSelectSql(const QString &sql)
{
    // Setting the same text keeps the open rows; any other text closes the dataset and forces a
    // new prepare on the next open.
    if (sql == m_selectSql)
        return;
    close();
    m_selectSql = sql;
    m_prepared = false;
    m_select.reset();
}

void DataSet::setUpdateTable(const QString &table)
{
    m_updateTable = table.trimmed();
    // Writable columns depend on the table, so they are cleared and found again later.
    m_writableColumns.clear();
}

void DataSet::setKeyFields(const QString &fields)
{
    m_keyFields.clear();
    // Stored upper-case with empty parts dropped: "id; Name;" gives ID and NAME.
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_keyFields.append(name.trimmed().toUpper());
}

void DataSet::setParameter(const QString &name, const QVariant &value)
{
    // Names are upper-cased on both set and get, so the case a caller uses does not matter.
    m_parameters.insert(name.toUpper(), value);
}

QVariant DataSet::parameter(const QString &name) const
{
    return m_parameters.value(name.toUpper());
}

void DataSet::declareField(const FieldDeclaration &declaration)
{
    m_declarations.append(declaration);
    // The fields are rebuilt from the declarations only during prepare, so the next open must
    // prepare again.
    m_prepared = false;
}

void DataSet::setGenerator(const QString &field, const QString &generator, GeneratorTiming timing)
{
    SqlText::nextGeneratorValue(generator); // refuses a name that is not an identifier
    m_generators.append({field.toUpper(), generator, timing});
}

void DataSet::setMaster(DataSet *master)
{
    // The three old connections are cut first, so setting the same master again does not duplicate
    // them, and passing nullptr only detaches.
    for (QMetaObject::Connection &connection : m_masterConnections)
        disconnect(connection);
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    if (!master)
        return;
    master->m_details.append(this);
    m_masterConnections[0] = connect(master, &DataSet::currentRowChanged, this,
                                     [this] { masterChanged(); });
    m_masterConnections[1] = connect(master, &DataSet::resetDone, this, [this] { masterChanged(); });
    m_masterConnections[2] = connect(master, &DataSet::posted, this, [this] { masterChanged(); });
}

void DataSet::masterChanged()
{
    // An inactive detail ignores its master; it reads the master's values when it is next opened.
    if (!isActive())
        return;
    // a pending change of this detail belongs to the row it was made on: reopen posts it.
    // Called from the master's signals: nothing may escape to the code that moved or posted
    // the master; a refusal leaves this detail closed, and the log says why
    try {
        reopen();
    } catch (const std::exception &error) {
        qCWarning(dbLog, "%s: not read again after its master changed: %s",
                  qPrintable(objectName()), error.what());
    }
}

QString DataSet::effectiveSelectSql() const
{
    QStringList filters;
    for (const Condition &condition : m_conditions) {
        if (condition.enabled)
            filters.append(condition.filter);
    }
    // Only enabled conditions become filters, and the server order is put in front of any order
    // the select already has.
    return SqlText::withLeadingOrder(SqlText::addFilters(m_selectSql, filters), m_serverOrder);
}

void DataSet::orderOnServer(const QList<SortKey> &keys)
{
    QStringList items;
    for (const SortKey &key : keys) {
        // Out-of-range keys are skipped, as are non-data, memo and blob fields, which have no
        // server column to order by.
        if (key.field < 0 || key.field >= fieldCount())
            continue;
        const Field &field = m_fields[size_t(key.field)];
        if (field.role != Field::Role::Data || field.kind == FieldKind::Memo
            || field.kind == FieldKind::Blob)
            continue;
        // Items are 1-based column positions: a descending key on a field with column 2 gives "3
        // desc".
        items.append(QString::number(field.column + 1)
                     + (key.ascending ? QString() : QStringLiteral(" desc")));
    }
    const QString order = items.join(QLatin1String(", "));
    // An unchanged order leaves the rows as they are; an inactive dataset only stores the order
    // and drops its prepared select.
    if (order == m_serverOrder)
        return;
    if (!isActive()) {
        m_serverOrder = order;
        m_prepared = false;
        m_select.reset();
        return;
    }
    // While active, pending changes are posted, the current row's locating values are kept, and
    // after the reopen the same row is found again.
    postPending();
    const QStringList fields = locatingFields();
    QVariantList values;
    if (!isEmpty()) {
        for (const QString &name : std::as_const(fields))
            values.append(value(name));
    }
    m_serverOrder = order;
    close();
    m_prepared = false;
    m_select.reset();
    open();
    if (!values.isEmpty())
        locate(fields, values);
}

void DataSet::prepare()
{
    // The prepared select is reused until something that affects the SQL or the fields clears it.
    if (m_prepared && m_select)
        return;
    m_select = std::make_unique<Query>(*m_database, *m_transaction);
    m_select->setSql(effectiveSelectSql());
    // Deferred blobs make rows hold a BlobId, which resolved() reads only when its content is
    // asked for.
    m_select->setBlobsDeferred(true);
    m_select->prepare();
    buildFields(m_select->columns());
    m_prepared = true;
}

void DataSet::buildFields(const QList<ColumnInfo> &columns)
{
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo &column = columns[i];
        Field field;
        field.name = column.alias.toUpper();
        field.origin = column.name.toUpper();
        field.relation = column.relation.toUpper();
        field.kind = column.kind;
        field.size = column.size;
        field.scale = column.scale;
        field.column = i;
        field.nullable = column.nullable;
        const bool ofUpdateTable =
            field.relation.compare(m_updateTable, Qt::CaseInsensitive) == 0;
        // A field is required only when metadata decides it, the column is not nullable, and it
        // belongs to the update table.
        field.required = m_requiredFromMetadata && !column.nullable && ofUpdateTable;
        field.readOnly = m_readOnlyBeyondUpdateTable && !ofUpdateTable;
        if (m_titlesFromDescriptions && !field.relation.isEmpty())
            field.title = m_database->columnDescriptions(field.relation).value(field.origin);
        if (m_fieldIndex.contains(field.name))
            continue; // "firm.*, member.*": the first of two equal names wins, as the server's
        // The index is the position in m_fields, not the column: columns ID, NAME, ID, CITY give
        // fields ID, NAME and CITY, with CITY at index 2 but column 3.
        m_fieldIndex.insert(field.name, int(m_fields.size()));
        m_fields.push_back(field);
    }
    // A declaration whose name matches a column amends that field; any other declaration adds a
    // calculated or lookup field after the columns.
    for (const FieldDeclaration &declaration : std::as_const(m_declarations)) {
        const QString name = declaration.name.toUpper();
        const auto it = m_fieldIndex.constFind(name);
        if (it != m_fieldIndex.constEnd()) {
            m_fields[size_t(*it)].apply(declaration);
            continue;
        }
        Field field;
        field.name = name;
        field.kind = declaration.kind;
        field.size = declaration.size;
        // A calculate function makes the field calculated and read-only; without one it is a
        // lookup.
        field.role = declaration.calculate ? Field::Role::Calculated : Field::Role::Lookup;
        field.readOnly = field.role == Field::Role::Calculated;
        field.lookup = declaration.lookup;
        for (QString &key : field.lookup.keyFields)
            key = key.toUpper();
        field.calculate = declaration.calculate;
        field.title = declaration.name; // a field of its own shows its name as declared
        field.apply(declaration);
        m_fieldIndex.insert(name, int(m_fields.size()));
        m_fields.push_back(field);
    }
}

int DataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

const Field *DataSet::findField(const QString &name) const
{
    const int index = fieldIndex(name);
    return index < 0 ? nullptr : &m_fields[size_t(index)];
}

void DataSet::addCondition(const QString &name, const QString &filter, bool enabled)
{
    // Names may repeat; findCondition returns the first one whose name matches, ignoring case.
    m_conditions.append({name, filter, enabled});
}

Condition *DataSet::findCondition(const QString &name)
{
    for (Condition &condition : m_conditions) {
        if (condition.name.compare(name, Qt::CaseInsensitive) == 0)
            return &condition;
    }
    return nullptr;
}

void DataSet::setConditionEnabled(const QString &name, bool enabled)
{
    if (Condition *condition = findCondition(name))
        condition->enabled = enabled;
}

void DataSet::toggleCondition(const QString &name)
{
    Condition *condition = findCondition(name);
    if (!condition)
        return;
    // Turning a grouped condition on turns off every other condition of its group except role
    // conditions; turning it off leaves the whole group off. Nothing is reread until
    // applyConditions.
    const int group = condition->radioGroup();
    const bool on = !condition->enabled;
    if (group != 0) {
        for (Condition &other : m_conditions) {
            if (&other != condition && !other.isRoleCondition() && other.radioGroup() == group)
                other.enabled = false;
        }
    }
    condition->enabled = on;
}

void DataSet::applyConditions()
{
    // Even an inactive dataset is opened here, with the conditions as they now stand.
    if (isActive())
        postPending();
    close();
    m_prepared = false;
    m_select.reset();
    open();
}

void DataSet::requireActive() const
{
    if (!isActive())
        throw Error(ErrorKind::Other, Texts::notOpen());
}

void DataSet::bindSelectParameters(Query &query) const
{
    for (const QString &name : query.parameterNames())
        query.setParameter(name, parameterValue(name, nullptr, nullptr));
}

// Where a parameter's value comes from: old values, the master, the row, set parameters.
QVariant DataSet::parameterValue(const QString &name, const QVariantList *newValues,
                                 const QVariantList *oldValues) const
{
    const QString oldPrefix = QLatin1String(OldPrefix);
    const QString masterPrefix = QLatin1String(MasterPrefix);
    // The order is: old values for the old prefix, the master's field for the master prefix, the
    // row's new values, set parameters, then a master field of the same name; an empty master
    // gives null.
    if (oldValues && name.startsWith(oldPrefix)) {
        const int index = fieldIndex(name.mid(oldPrefix.size()));
        if (index >= 0 && m_fields[size_t(index)].role == Field::Role::Data)
            return oldValues->value(m_fields[size_t(index)].column);
    }
    if (m_master && name.startsWith(masterPrefix)) {
        const int index = m_master->fieldIndex(name.mid(masterPrefix.size()));
        if (index >= 0)
            return m_master->isEmpty() ? QVariant() : m_master->value(m_master->currentRow(), index);
    }
    if (newValues) {
        const int index = fieldIndex(name);
        if (index >= 0 && m_fields[size_t(index)].role == Field::Role::Data)
            return newValues->value(m_fields[size_t(index)].column);
    }
    if (m_parameters.contains(name))
        return m_parameters.value(name);
    if (m_master) {
        const int index = m_master->fieldIndex(name);
        if (index >= 0)
            return m_master->isEmpty() ? QVariant() : m_master->value(m_master->currentRow(), index);
    }
    return QVariant();
}

void DataSet::open()
{
    // Opening an active dataset does nothing; aboutToReset comes before the rows are cleared so
    // views can drop what they hold.
    if (isActive())
        return;
    prepare();
    emit aboutToReset();
    m_rows.clear();
    m_view.clear();
    m_current = -1;
    m_sortKeys.clear();
    try {
        bindSelectParameters(*m_select);
        m_select->execute();
        m_allFetched = false;
        m_state = DataSetState::Browse;
        fetchRows(m_pageSize);
    } catch (...) {
        // A failed open leaves the dataset inactive with resetDone sent, so listeners see no rows,
        // and the error goes on to the caller.
        m_state = DataSetState::Inactive;
        m_allFetched = true;
        emit resetDone();
        throw;
    }
    rebuildView();
    // The first row becomes current, or -1 when the result is empty; currentRowChanged is sent
    // last, after the state and opened signals.
    m_current = m_view.empty() ? -1 : 0;
    emit resetDone();
    emit stateChanged(m_state);
    emit opened();
    emit currentRowChanged(m_current);
}

void DataSet::close()
{
    if (!isActive())
        return;
    emit aboutToReset();
    if (m_select && m_select->isOpen()) {
        try {
            // A cursor that fails to close is only logged, so the dataset still ends up inactive
            // and emptied.
            m_select->close();
        } catch (const Error &error) {
            qCWarning(dbLog, "%s: the cursor did not close: %s", qPrintable(objectName()),
                      error.what());
        }
    }
    m_rows.clear();
    m_view.clear();
    // The edit buffer is discarded, not posted; reopen posts it first.
    m_buffer.clear();
    m_old.clear();
    m_blobs.clear();
    m_editSource = -1;
    m_current = -1;
    m_allFetched = true;
    m_state = DataSetState::Inactive;
    emit resetDone();
    emit stateChanged(m_state);
    emit closed();
}

void DataSet::reopen()
{
    // Pending changes are posted first because close would throw them away.
    if (isActive())
        postPending();
    close();
    open();
}

void DataSet::readRow(Query &query, QVariantList &values) const
{
    const int count = query.columnCount();
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(query.value(i));
}

int DataSet::fetchRows(int count)
{
    int fetched = 0;
    // At most count rows are read; the end of the cursor sets m_allFetched, so later calls read
    // nothing.
    while (fetched < count && !m_allFetched) {
        if (!m_select->next()) {
            m_allFetched = true;
            break;
        }
        QVariantList values;
        readRow(*m_select, values);
        m_rows.push_back({Internal::PackedRow::pack(values)});
        ++fetched;
    }
    if (fetched > 0)
        dropLocalOrder();
    return fetched;
}

bool DataSet::fetchMore()
{
    if (!isActive() || m_allFetched)
        return false;
    const size_t before = m_rows.size();
    fetchRows(m_pageSize);
    if (m_rows.size() == before)
        return false;
    // A sorted or filtered view is rebuilt as a whole; otherwise the new rows are appended and
    // reported as one range, so 50 rows plus 20 new ones give first 50 and last 69.
    if (!m_sortKeys.isEmpty() || m_filter) {
        resetView([] {});
        return true;
    }
    const int first = int(m_view.size());
    const int last = first + int(m_rows.size() - before) - 1;
    emit rowsAboutToBeInserted(first, last);
    for (size_t i = before; i < m_rows.size(); ++i)
        m_view.push_back(int(i));
    emit rowsInserted(first, last);
    // When the first rows arrive in a view that was empty, row 0 becomes current.
    if (m_current < 0) {
        m_current = 0;
        emit currentRowChanged(m_current);
    }
    return true;
}

void DataSet::fetchAll()
{
    while (fetchMore()) {
    }
}

void DataSet::setCurrentRow(int row)
{
    requireActive();
    if (m_view.empty())
        return;
    // The row is clamped: -1 goes to 0 and anything past the end goes to the last row; an empty
    // view or the same row changes nothing.
    row = qBound(0, row, int(m_view.size()) - 1);
    if (row == m_current)
        return;
    postPending();
    // the placeholder of a cancelled insert may have shifted the rows
    row = qBound(0, row, int(m_view.size()) - 1);
    m_current = row;
    emit currentRowChanged(m_current);
}

void DataSet::first()
{
    setCurrentRow(0);
}

void DataSet::next()
{
    // At the end of the loaded rows the next page is fetched first, so next() can move past what
    // has been read so far.
    if (m_current + 1 >= rowCount())
        fetchMore();
    setCurrentRow(m_current + 1);
}

void DataSet::prior()
{
    setCurrentRow(m_current - 1);
}

void DataSet::last()
{
    fetchAll();
    setCurrentRow(rowCount() - 1);
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values)
{
    requireActive();
    QList<int> indexes;
    for (const QString &name : fields) {
        const int index = fieldIndex(name);
        if (index < 0)
            throw Error(ErrorKind::Other, Texts::noSuchField().arg(name));
        indexes.append(index);
    }
    // Rows are compared with QVariant equality; the scan continues where it stopped after each
    // fetched page, so no row is compared twice. An unknown field name throws before any row is
    // compared.
    int row = 0;
    for (;;) {
        for (; row < rowCount(); ++row) {
            bool equal = true;
            for (int i = 0; i < indexes.size() && equal; ++i)
                equal = value(row, indexes[i]) == values.value(i);
            if (equal) {
                setCurrentRow(row);
                return true;
            }
        }
        if (!fetchMore())
            return false;
    }
}

void DataSet::reopenLocate()
{
    requireActive();
    postPending(true);
    // The locating values are taken before the reopen; if that row no longer exists, locate fails
    // and the first row stays current.
    const QStringList fields = locatingFields();
    QVariantList values;
    if (!isEmpty()) {
        for (const QString &name : std::as_const(fields))
            values.append(value(name));
    }
    reopen();
    if (!values.isEmpty())
        locate(fields, values);
    emit refreshed();
}

QVariant DataSet::rowValue(int row, int column) const
{
    // The view row is turned into a source row, so sorting and filtering never move the stored
    // rows.
    return sourceColumn(m_view[size_t(row)], column);
}

QVariant DataSet::sourceColumn(int sourceRow, int column) const
{
    // The row being edited is read from the edit buffer, so readers see unposted changes.
    if (isEditing() && sourceRow == m_editSource)
        return m_buffer.value(column);
    return m_rows[size_t(sourceRow)].values.at(column);
}

QVariant DataSet::value(int row, int field) const
{
    return resolved(peekValue(row, field));
}

QVariant DataSet::resolved(const QVariant &held) const
{
    // Each blob id is read from the server once and kept in m_blobs until close; the read can
    // throw a Db::Error.
    if (held.metaType() != QMetaType::fromType<BlobId>())
        return held;
    const BlobId id = held.value<BlobId>();
    const auto found = m_blobs.constFind(id);
    if (found != m_blobs.constEnd())
        return *found;
    const QByteArray content = readBlob(*m_database, *m_transaction, id);
    m_blobs.insert(id, content);
    return content;
}

bool DataSet::isNull(int row, int field) const
{
    const QVariant held = peekValue(row, field);
    // Invalid and null both count as null, and an unread blob is not fetched to decide.
    return !held.isValid() || held.isNull();
}

bool DataSet::isBlobLoaded(int row, int field) const
{
    const QVariant held = peekValue(row, field);
    // Values that are not blob ids always count as loaded.
    return held.metaType() != QMetaType::fromType<BlobId>()
           || m_blobs.contains(held.value<BlobId>());
}

QVariant DataSet::peekValue(int row, int field) const
{
    // An out-of-range row or field gives an invalid QVariant instead of failing.
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return QVariant();
    const Field &f = m_fields[size_t(field)];
    switch (f.role) {
    case Field::Role::Data:
        return rowValue(row, f.column);
    case Field::Role::Lookup:
        return lookupValue(f, [this, row](int column) { return rowValue(row, column); });
    case Field::Role::Calculated:
        return f.calculate ? f.calculate(*this, row) : QVariant();
    }
    return QVariant();
}

QVariant DataSet::value(const QString &fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw Error(ErrorKind::Other, Texts::noSuchField().arg(fieldName));
    return value(m_current, index);
}

QVariant DataSet::sourceValue(int sourceRow, int field) const
{
    if (sourceRow < 0 || sourceRow >= int(m_rows.size()) || field < 0 || field >= fieldCount())
        return QVariant();
    const Field &f = m_fields[size_t(field)];
    if (f.role == Field::Role::Data)
        return sourceColumn(sourceRow, f.column);
    if (f.role == Field::Role::Lookup)
        return lookupValue(f, [this, sourceRow](int column) {
            return sourceColumn(sourceRow, column);
        });
    // a calculated field needs its view row
    for (int row = 0; row < rowCount(); ++row) {
        if (m_view[size_t(row)] == sourceRow)
            return f.calculate ? f.calculate(*this, row) : QVariant();
    }
    return QVariant();
}

QString DataSet::displayText(int row, int field) const
{
    if (field < 0 || field >= fieldCount())
        return QString();
    const QVariant held = peekValue(row, field);
    // An unread blob is shown from its id, so displaying a row never fetches blob content.
    const bool unread = held.metaType() == QMetaType::fromType<BlobId>()
                        && !m_blobs.contains(held.value<BlobId>());
    return m_fields[size_t(field)].displayText(unread ? held : resolved(held));
}

std::optional<QString> DataSet::sourceText(int sourceRow, int field) const
{
    // Returns nothing for the row being edited and for non-data fields, so the caller falls back
    // to displayText.
    if (sourceRow < 0 || sourceRow >= int(m_rows.size()) || field < 0 || field >= fieldCount()
        || (isEditing() && sourceRow == m_editSource))
        return std::nullopt;
    const Field &f = m_fields[size_t(field)];
    if (f.role != Field::Role::Data)
        return std::nullopt;
    return m_rows[size_t(sourceRow)].values.textAt(f.column);
}

QString DataSet::lookupKey(const QVariantList &keys)
{
    QStringList parts;
    for (const QVariant &key : keys)
        parts.append(key.metaType() == QMetaType::fromType<Decimal>()
                         ? key.value<Decimal>().toString()
                         : key.toString());
    // Parts are joined with the 0x1f unit separator, so keys 1 and "A" give "1\x1fA"; Decimals use
    // their own text form so equal amounts give the same key.
    return parts.join(QChar(0x1f));
}

QVariant DataSet::lookupValue(const Field &field, const QVariantList &values) const
{
    return lookupValue(field, [&values](int column) { return values.value(column); });
}

QVariant DataSet::lookupValue(const Field &field,
                              const std::function<QVariant(int column)> &valueAt) const
{
    DataSet *lookup = field.lookup.dataSet;
    // An inactive lookup dataset, an unknown key field or an invalid key value gives null instead
    // of a lookup.
    if (!lookup || !lookup->isActive())
        return QVariant();
    QVariantList keys;
    for (const QString &name : field.lookup.keyFields) {
        const int index = fieldIndex(name);
        if (index < 0 || m_fields[size_t(index)].role != Field::Role::Data)
            return QVariant();
        keys.append(valueAt(m_fields[size_t(index)].column));
        if (!keys.last().isValid())
            return QVariant();
    }
    LookupCache &cache = m_lookupCaches[field.name];
    if (!cache.valid) {
        cache.results.clear();
        lookup->fetchAll();
        const int result = lookup->fieldIndex(field.lookup.resultField);
        QList<int> lookupKeys;
        for (const QString &name : field.lookup.lookupKeyFields)
            lookupKeys.append(lookup->fieldIndex(name));
        // Rows are inserted from last to first, so when a key repeats, the first row's result
        // wins.
        for (int row = lookup->rowCount() - 1; row >= 0; --row) {
            QVariantList rowKeys;
            for (const int key : std::as_const(lookupKeys))
                rowKeys.append(lookup->value(row, key));
            cache.results.insert(lookupKey(rowKeys), lookup->value(row, result));
        }
        cache.valid = true;
        // The invalidating connections are made once per field; they only mark the cache stale,
        // and it is rebuilt on the next lookup.
        if (!cache.watching) {
            cache.watching = true;
            const QString name = field.name;
            auto invalidate = [this, name] { m_lookupCaches[name].valid = false; };
            connect(lookup, &DataSet::resetDone, this, invalidate);
            connect(lookup, &DataSet::rowsInserted, this, invalidate);
            connect(lookup, &DataSet::rowsRemoved, this, invalidate);
            connect(lookup, &DataSet::rowDataChanged, this, invalidate);
        }
    }
    return cache.results.value(lookupKey(keys));
}

} // namespace Db
