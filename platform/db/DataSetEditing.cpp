// Editing a dataset: edit, insert, post, cancel, delete, refresh and the generated statements.

#include "DataSet.h"
#include "DeleteRefusal.h"

#include "Database.h"
#include "DbLogging.h"
#include "DbTexts.h"
#include "Error.h"
#include "SqlText.h"
#include "Transaction.h"

#include <QDate>

namespace Db {

namespace {

// Two values match only when they compare equal and are both valid or both invalid, so a column
// never set does not count as equal to a set value that QVariant equality would accept.
bool sameValue(const QVariant &value, const QVariant &other)
{
    return value == other && value.isValid() == other.isValid();
}

// A binary blob is held as its id until read: the column cannot be compared with what was
// read.
bool comparable(const Field &field)
{
    // Only data fields hold a column of the stored row, so look-up and calculated fields are never
    // compared either.
    return field.role == Field::Role::Data && field.kind != FieldKind::Blob;
}

// Builds the check "COLUMN is not distinct from :<old prefix>PARAMETER", whose parameter is bound
// to the value as read. Unlike "=", it also matches when both the read and the stored value are
// NULL.
QString sameAsRead(const QString &column, const QString &parameter)
{
    return column + QLatin1String(" is not distinct from :") + QLatin1String(OldPrefix)
           + parameter;
}

} // namespace

// True with any explicit statement or an update table to generate them from. Unlike canInsert(),
// the allowed kinds of change are not consulted.
bool DataSet::canModify() const
{
    return isActive()
           && (!m_insertSql.isEmpty() || !m_updateSql.isEmpty() || !m_deleteSql.isEmpty()
               || !m_updateTable.isEmpty());
}

bool DataSet::canInsert() const
{
    return isActive() && (!m_insertSql.isEmpty() || !m_updateTable.isEmpty())
           && m_allowedKinds.testFlag(UpdateKind::Insert);
}

// A field is written on a posted row when the update statement takes its value: an explicit
// statement through a parameter of its SET list, a generated one when it is a writable
// column of the update table.
bool DataSet::isFieldUpdatable(const Field &field) const
{
    // Read-only and calculated fields are never written by an update.
    if (field.readOnly || field.role == Field::Role::Calculated)
        return false;
    // A look-up is written only through its key fields: every key field must exist and be
    // updatable. A look-up with no key fields is never updatable.
    if (field.role == Field::Role::Lookup) {
        for (const QString &key : field.lookup.keyFields) {
            const Field *keyField = findField(key);
            if (!keyField || !isFieldUpdatable(*keyField))
                return false;
        }
        return !field.lookup.keyFields.isEmpty();
    }
    // With an explicit update statement, every field counts as written when the statement's SET
    // list could not be told apart (nullopt). Otherwise only the parameters it assigns count.
    if (!m_updateSql.isEmpty())
        return !m_assignedParameters || m_assignedParameters->contains(field.name);
    if (m_updateTable.isEmpty())
        return false;
    // The generated statement writes a field only when it comes from the update table (compared
    // case-blind) and its origin is a non-computed column in the catalogue.
    return field.relation.compare(m_updateTable, Qt::CaseInsensitive) == 0
           && writableColumns().contains(field.origin);
}

bool DataSet::isFieldEditable(int row, int field) const
{
    // An inactive dataset or an out-of-range field index is never editable.
    if (!isActive() || field < 0 || field >= fieldCount())
        return false;
    const Field &f = m_fields[size_t(field)];
    // On the row being inserted, any field that is neither read-only nor calculated may be set,
    // including ones the update statement would never write.
    if (m_state == DataSetState::Insert && row == m_current)
        return !f.readOnly && f.role != Field::Role::Calculated;
    return isFieldUpdatable(f);
}

void DataSet::requireEditing() const
{
    if (!isEditing())
        throw Error(ErrorKind::Other, Texts::notEditing());
}

// stateChanged is emitted only on a real change. startRow() and cancel() assign m_state directly
// and emit the signal themselves, at the point they choose.
void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// A row of a detail belongs to its master's stored row: a pending change of the master (a
// renumbered act, a new inspection) is posted, or refused, before a detail row starts. The
// detail is read again after the master's post; the row current before stays current.
void DataSet::postMasterFirst()
{
    // Nothing to do without a master, or while the master has no pending change.
    if (!m_master || !m_master->isEditing())
        return;
    // The master's own master is handled first, so a chain of masters posts from the top down.
    m_master->postMasterFirst();
    // The current detail row's key values are taken before the master posts, because the detail is
    // read again after that post.
    QVariantList keys;
    const QStringList fields = locatingFields();
    if (!isEmpty()) {
        for (const QString &name : fields)
            keys.append(value(name));
    }
    // Posts a modified master change or cancels an untouched one. A refusal throws out of here
    // before the detail row starts.
    m_master->checkBrowseMode();
    // The remembered row is sought again only when keys were taken and the dataset is still open.
    // locate()'s result is not checked.
    if (!keys.isEmpty() && isActive())
        locate(fields, keys);
}

void DataSet::edit()
{
    requireActive();
    // Already editing: the edit in progress is kept as it is.
    if (isEditing())
        return;
    // May throw when the master's post is refused; the dataset then stays in browse state.
    postMasterFirst();
    if (m_view.empty())
        throw Error(ErrorKind::Other, Texts::emptyDataSet());
    // The edit works on a copy of the stored row. m_old keeps the row as read, for the OLD_
    // parameters, the change checks and oldValue().
    m_editSource = m_view[size_t(m_current)];
    m_buffer = m_rows[size_t(m_editSource)].values.unpack();
    m_old = m_buffer;
    // Modified flags are indexed by field, not by column.
    m_modified.assign(m_fields.size(), false);
    setState(DataSetState::Edit);
}

void DataSet::insert()
{
    requireActive();
    // The dataset's own and its details' pending changes are posted before the new row. The row
    // goes at the current position, or at 0 when there is none.
    postPending();
    postMasterFirst();
    startRow(m_current < 0 ? 0 : m_current);
}

void DataSet::append()
{
    requireActive();
    postPending();
    postMasterFirst();
    // Everything is fetched first so that rowCount() is the true end of the rows.
    fetchAll();
    startRow(rowCount());
}

// A new row placed at `viewPosition`, shown at once and kept as a placeholder until posted.
void DataSet::startRow(int viewPosition)
{
    // Without a select query the new row has no columns. Every column starts invalid, the mark of
    // "not set" that applyDefaults() and BeforePost generators test for.
    const int columns = m_select ? m_select->columnCount() : 0;
    const QVariantList empty(columns);
    // The placeholder is appended at the end of m_rows, so the source indices of existing rows
    // stay valid.
    m_rows.push_back({Internal::PackedRow::pack(empty)});
    dropLocalOrder();
    m_editSource = int(m_rows.size()) - 1;
    m_buffer = empty;
    m_old = m_buffer;
    m_modified.assign(m_fields.size(), false);
    emit rowsAboutToBeInserted(viewPosition, viewPosition);
    m_view.insert(m_view.begin() + viewPosition, m_editSource);
    // m_state is assigned directly so that stateChanged is emitted only once, after the buffer has
    // been filled below.
    m_state = DataSetState::Insert;
    emit rowsInserted(viewPosition, viewPosition);
    m_current = viewPosition;
    // The order matters. Master values come first, defaults fill only columns still invalid, and
    // OnNewRecord generators overwrite whatever is there. So a generator wins over both, and a
    // master value wins over a default.
    fillFromMaster();
    applyDefaults();
    takeGenerators(GeneratorTiming::OnNewRecord);
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::applyDefaults()
{
    for (const Field &field : m_fields) {
        // Only unset data columns take defaults. A valid but null value counts as set.
        if (field.role != Field::Role::Data || m_buffer.value(field.column).isValid())
            continue;
        // defaultToday takes precedence over defaultValue. Either one is converted to the field's
        // kind.
        if (field.defaultToday)
            m_buffer[field.column] = field.convert(QDate::currentDate());
        else if (field.defaultValue.isValid())
            m_buffer[field.column] = field.convert(field.defaultValue);
    }
}

// A new detail row takes the master's values into the columns its select compares them with.
void DataSet::fillFromMaster()
{
    if (!m_master)
        return;
    const QString masterPrefix = QLatin1String(MasterPrefix);
    // Each comparison the select statement makes between a column and a parameter links a master
    // field to a detail column.
    for (const SqlText::Comparison &comparison : SqlText::parameterComparisons(m_selectSql)) {
        QString masterField = comparison.parameter;
        // A parameter with the master prefix whose full name is not a master field loses the
        // prefix. It then names the master field after it.
        if (masterField.startsWith(masterPrefix) && m_master->fieldIndex(masterField) < 0)
            masterField = masterField.mid(masterPrefix.size());
        const int source = m_master->fieldIndex(masterField);
        const int target = fieldIndex(comparison.column);
        // Skipped when either field is missing or the detail's column is not a data field.
        if (source < 0 || target < 0 || m_fields[size_t(target)].role != Field::Role::Data)
            continue;
        if (m_parameters.contains(comparison.parameter))
            continue; // set by the window, not taken from the master
        // An empty master gives an unset value, converted like any other.
        const QVariant value = m_master->isEmpty()
                                   ? QVariant()
                                   : m_master->value(m_master->currentRow(), source);
        m_buffer[m_fields[size_t(target)].column] = m_fields[size_t(target)].convert(value);
    }
}

void DataSet::takeGenerators(GeneratorTiming timing)
{
    for (const Generator &generator : std::as_const(m_generators)) {
        if (generator.timing != timing)
            continue;
        // A generator naming a missing or non-data field is ignored.
        const int index = fieldIndex(generator.field);
        if (index < 0 || m_fields[size_t(index)].role != Field::Role::Data)
            continue;
        QVariant &slot = m_buffer[m_fields[size_t(index)].column];
        if (timing == GeneratorTiming::BeforePost && slot.isValid())
            continue; // kept from an earlier attempt, or typed
        // One database query per generator. At OnNewRecord this overwrites the slot even when it
        // already holds a value.
        slot = m_fields[size_t(index)].convert(
            m_database->queryValue(SqlText::nextGeneratorValue(generator.name)));
    }
}

void DataSet::setValue(int field, const QVariant &value)
{
    requireActive();
    // An index out of range throws before the editability check, which needs a valid field.
    if (field < 0 || field >= fieldCount())
        throw Error(ErrorKind::Other, Texts::noSuchField().arg(field));
    const Field &f = m_fields[size_t(field)];
    if (!isFieldEditable(m_current, field))
        throw Error(ErrorKind::Other, Texts::readOnlyField().arg(f.messageLabel()));
    if (f.role == Field::Role::Lookup) {
        // the shown value picks the look-up row, when no namesake shares it
        DataSet *lookup = f.lookup.dataSet;
        // A look-up without a look-up dataset silently takes nothing.
        if (!lookup)
            return;
        int found = -1;
        // An unset or null value leaves found at -1, so setLookupRow() clears the key fields.
        if (value.isValid() && !value.isNull()) {
            // The whole look-up dataset is fetched so that a namesake on a later page is not
            // missed.
            lookup->fetchAll();
            const int result = lookup->fieldIndex(f.lookup.resultField);
            for (int row = 0; row < lookup->rowCount(); ++row) {
                if (lookup->value(row, result) != value)
                    continue;
                // A second row showing the same value makes the choice ambiguous, and nothing is
                // written.
                if (found >= 0)
                    throw Error(ErrorKind::Conversion,
                                Texts::lookupValueAmbiguous().arg(value.toString(),
                                                                  f.messageLabel()));
                found = row;
            }
            if (found < 0)
                throw Error(ErrorKind::Conversion,
                            Texts::lookupValueMissing().arg(value.toString(), f.messageLabel()));
        }
        // The key values go in through setValue() on the key fields, which enters edit state and
        // flags those fields.
        setLookupRow(field, found);
        return;
    }
    // Converted before entering edit state, so a conversion failure leaves the dataset as it was.
    const QVariant converted = f.convert(value);
    // edit() posts the master's pending change first and may throw.
    if (!isEditing())
        edit();
    const int row = m_current;
    // Setting the value the buffer already holds neither flags the field nor emits anything. A
    // field typed back to its read value stays flagged, but updateStatement() compares it with
    // m_old and drops it.
    if (m_buffer[f.column] == converted && m_buffer[f.column].isValid() == converted.isValid())
        return;
    m_buffer[f.column] = converted;
    // The row as it now shows in the buffer is announced to views through rowDataChanged.
    m_modified[size_t(field)] = true;
    emit rowDataChanged(row);
}

void DataSet::setValue(const QString &fieldName, const QVariant &value)
{
    const int index = fieldIndex(fieldName);
    // Unknown names throw here rather than reaching the index overload.
    if (index < 0)
        throw Error(ErrorKind::Other, Texts::noSuchField().arg(fieldName));
    setValue(index, value);
}

void DataSet::setText(int field, const QString &text)
{
    if (field < 0 || field >= fieldCount())
        throw Error(ErrorKind::Other, Texts::noSuchField().arg(field));
    const Field &f = m_fields[size_t(field)];
    // A look-up takes the text as the shown value to search for. Empty text clears its key fields.
    if (f.role == Field::Role::Lookup)
        setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
    else
        setValue(field, f.fromText(text));
}

void DataSet::setLookupRow(int field, int lookupRow)
{
    requireActive();
    // Only look-up fields have a look-up row to choose.
    if (field < 0 || field >= fieldCount()
        || m_fields[size_t(field)].role != Field::Role::Lookup)
        throw Error(ErrorKind::Other, Texts::noSuchField().arg(field));
    const Field &f = m_fields[size_t(field)];
    if (!isFieldEditable(m_current, field))
        throw Error(ErrorKind::Other, Texts::readOnlyField().arg(f.messageLabel()));
    DataSet *lookup = f.lookup.dataSet;
    if (!lookup)
        return;
    // A row past the look-up's rows counted so far throws. Any negative row clears the keys.
    if (lookupRow >= lookup->rowCount())
        throw Error(ErrorKind::Other, Texts::noSuchField().arg(f.messageLabel()));
    // Key field i takes the value of the look-up's key field i.
    for (int i = 0; i < f.lookup.keyFields.size(); ++i) {
        const int key = lookup->fieldIndex(f.lookup.lookupKeyFields.value(i));
        // Each key goes through setValue(), so it is converted and flagged, and rowDataChanged is
        // emitted once per key.
        setValue(fieldIndex(f.lookup.keyFields[i]),
                 lookupRow < 0 ? QVariant() : lookup->value(lookupRow, key));
    }
}

int DataSet::lookupRow(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return -1;
    const Field &f = m_fields[size_t(field)];
    DataSet *lookup = f.lookup.dataSet;
    if (f.role != Field::Role::Lookup || !lookup || !lookup->isActive())
        return -1;
    QVariantList keys;
    for (const QString &name : f.lookup.keyFields) {
        const QVariant key = value(row, fieldIndex(name));
        // Any unset or NULL key means no look-up row is chosen.
        if (!key.isValid() || key.isNull())
            return -1;
        keys.append(key);
    }
    // The look-up is fetched completely so that a match on a later page is found.
    lookup->fetchAll();
    QList<int> columns;
    for (const QString &name : f.lookup.lookupKeyFields)
        columns.append(lookup->fieldIndex(name));
    // A linear search that returns the first row whose key fields all equal the keys.
    for (int candidate = 0; candidate < lookup->rowCount(); ++candidate) {
        bool equal = true;
        for (int i = 0; i < columns.size() && equal; ++i)
            equal = lookup->value(candidate, columns[i]) == keys.value(i);
        if (equal)
            return candidate;
    }
    return -1;
}

QVariant DataSet::oldValue(int field) const
{
    // Non-data fields have no stored old value.
    if (field < 0 || field >= fieldCount() || m_fields[size_t(field)].role != Field::Role::Data)
        return QVariant();
    const int column = m_fields[size_t(field)].column;
    // While editing, this is the snapshot taken when the edit started. For an insert that snapshot
    // is the empty new row.
    if (isEditing())
        return resolved(m_old.value(column));
    // Browsing: the value stored on the current row.
    return isEmpty() ? QVariant() : resolved(rowValue(m_current, column));
}

bool DataSet::isModified() const
{
    // A new row always counts as modified, even when nothing was typed into it.
    if (m_state == DataSetState::Insert)
        return true;
    for (const bool modified : m_modified) {
        if (modified)
            return true;
    }
    return false;
}

bool DataSet::isFieldModified(int field) const
{
    return isEditing() && field >= 0 && size_t(field) < m_modified.size() && m_modified[size_t(field)];
}

void DataSet::checkBrowseMode()
{
    if (!isEditing())
        return;
    // For a new row only typed fields count. A row holding nothing but defaults, master values or
    // generated keys is cancelled instead of posted.
    const bool touched = m_state == DataSetState::Insert
                             ? std::find(m_modified.begin(), m_modified.end(), true) != m_modified.end()
                             : isModified();
    if (touched)
        post();
    else
        cancel();
}

QStringList DataSet::locatingFields() const
{
    QStringList fields = m_keyFields;
    // Without key fields the first field identifies a row. With no fields the list is empty.
    if (fields.isEmpty() && fieldCount() > 0)
        fields.append(m_fields.front().name);
    return fields;
}

std::optional<DataSet::PendingRow> DataSet::takePendingRow()
{
    // Nothing to take unless a row is in edit or insert state and counts as modified.
    if (!isEditing() || !isModified())
        return std::nullopt;
    PendingRow row;
    row.state = m_state;
    // An edit remembers the keys as read, so the row is found again even when the user typed over
    // a key.
    if (m_state == DataSetState::Edit) {
        for (const QString &name : locatingFields())
            row.keys.append(oldValue(fieldIndex(name)));
    }
    for (int field = 0; field < fieldCount(); ++field) {
        // Only flagged data fields are kept. A look-up choice survives through its key fields,
        // which are data fields.
        if (m_fields[size_t(field)].role == Field::Role::Data && isFieldModified(field))
            row.values.append({field, value(m_current, field)});
    }
    // Leaves the dataset browsing. An insert's placeholder row is removed.
    cancel();
    return row;
}

bool DataSet::restorePendingRow(const PendingRow &row)
{
    requireActive();
    if (row.state == DataSetState::Edit) {
        // locate() is handed the locating fields with the keys as read; when it finds no such row,
        // nothing is changed.
        if (!locate(locatingFields(), row.keys))
            return false;
        edit();
    } else {
        // insert() places the new row at the current position.
        insert();
    }
    for (const auto &[field, typed] : row.values) {
        try {
            // Each value passes the field's conversion and editability rules again. A refused one
            // is logged and skipped, and the rest are still typed.
            setValue(field, typed);
        } catch (const Error &error) {
            qCWarning(dbLog, "%s: %s not typed again: %s", qPrintable(objectName()),
                      qPrintable(m_fields[size_t(field)].name), error.what());
        }
    }
    return true;
}

void DataSet::postPending(bool dropConflicts)
{
    // Details post first, each one recursively, so the deepest posts first.
    for (DataSet *detail : std::as_const(m_details)) {
        if (detail->isActive())
            detail->postPending(dropConflicts);
    }
    // a refresh the user asked for drops a conflicting edit without asking
    const bool asked = m_askOnConflict;
    // While dropping conflicts, the conflict handler is not asked. The flag is restored on every
    // path below.
    m_askOnConflict = !dropConflicts;
    try {
        checkBrowseMode();
    } catch (const Error &error) {
        m_askOnConflict = asked;
        // Only a conflict while dropping is swallowed, by cancelling the edit. Any other error is
        // rethrown.
        if (!dropConflicts || error.kind() != ErrorKind::RecordChanged)
            throw;
        cancel();
    } catch (...) {
        m_askOnConflict = asked;
        throw;
    }
    m_askOnConflict = asked;
}

void DataSet::checkRequired() const
{
    for (const Field &field : m_fields) {
        if (!field.required)
            continue;
        QVariant value;
        // Data fields are checked in the buffer. Look-up fields are checked by their result for
        // the buffer's keys. Calculated fields are never required.
        if (field.role == Field::Role::Data)
            value = m_buffer.value(field.column);
        else if (field.role == Field::Role::Lookup)
            value = lookupValue(field, m_buffer);
        else
            continue;
        // Unset, NULL and empty text count as empty. Text made only of spaces counts as filled.
        const bool empty = !value.isValid() || value.isNull()
                           || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        if (empty)
            throw Error(ErrorKind::NotValid, Texts::fieldRequired().arg(field.messageLabel()));
    }
}

void DataSet::post()
{
    requireEditing();
    // the details' pending rows go first: one refused keeps this row unwritten, and the
    // details read again after this post have nothing left to post
    for (DataSet *detail : std::as_const(m_details)) {
        if (detail->isActive())
            detail->postPending();
    }
    // BeforePost generators run before the required check, so a generated key satisfies a required
    // key field.
    takeGenerators(GeneratorTiming::BeforePost);
    checkRequired();
    // The hook runs after the required-field check, so it sees a row that passed it.
    if (m_beforePost)
        m_beforePost(*this);
    if (m_state == DataSetState::Insert)
        postInsert();
    else
        postUpdate();
}

void DataSet::commitChange()
{
    // Without auto-commit, the change stays in the transaction for the caller to commit.
    if (!m_autoCommit)
        return;
    try {
        // Commits the change while keeping the transaction open.
        m_transaction->commitRetaining();
    } catch (const Error &) {
        // what this change wrote must not stay behind in the shared transaction
        try {
            // The rollback keeps the transaction open too. If the rollback also fails, that is
            // only logged, and the commit's error is what propagates.
            m_transaction->rollbackRetaining();
        } catch (const Error &error) {
            qCWarning(dbLog, "%s: a refused commit did not roll back: %s",
                      qPrintable(objectName()), error.what());
        }
        throw;
    }
}

void DataSet::bindModifyParameters(Query &query, const QVariantList &newValues,
                                   const QVariantList &oldValues) const
{
    // Every parameter the statement names is bound, each name resolved by parameterValue() against
    // the new and old row.
    for (const QString &name : query.parameterNames())
        query.setParameter(name, parameterValue(name, &newValues, &oldValues));
}

void DataSet::postInsert()
{
    // An explicit insert statement wins. Without one or an update table to generate it from, the
    // post throws.
    QString sql = m_insertSql.isEmpty() ? generatedInsert() : m_insertSql;
    if (sql.isEmpty())
        throw Error(ErrorKind::Other, Texts::noStatementFor().arg(QStringLiteral("insert")));
    // keys the database assigns come back at once
    QStringList returned;
    // When the statement returns nothing itself, key columns that are plain identifiers and
    // writable data columns are added. For example, key field ID gives "... returning ID".
    if (!SqlText::hasReturning(sql)) {
        for (const QString &key : std::as_const(m_keyFields)) {
            const Field *field = findField(key);
            if (field && field->role == Field::Role::Data && SqlText::isIdentifier(field->origin)
                && writableColumns().contains(field->origin))
                returned.append(field->origin);
        }
        if (!returned.isEmpty())
            sql += QLatin1String(" returning ") + returned.join(QLatin1String(", "));
    }
    // The post works on a copy. A failure leaves the buffer as typed.
    QVariantList values = m_buffer;
    Query query(*m_database, *m_transaction);
    query.setSql(sql);
    query.setBlobsDeferred(true);
    bindModifyParameters(query, values, m_old);
    query.execute();
    // Returned columns go to the fields whose names equal their aliases.
    if (query.hasRow())
        takeRefreshedRow(query, values); // the keys it returned
    // The new row is read back by the values it was posted with, returned keys included.
    finishPost(values, values);
}

void DataSet::postUpdate()
{
    // An edit with no field flagged writes nothing and just leaves edit state.
    if (!isModified()) {
        cancel();
        return;
    }
    // Repeated only after a WriteMine resolution, which rebuilds the buffer and m_old, so the next
    // statement is built against the stored row.
    for (;;) {
        const std::optional<QString> sql = updateStatement();
        if (!sql)
            throw Error(ErrorKind::Other, Texts::noStatementFor().arg(QStringLiteral("update")));
        QVariantList values = m_buffer;
        // An empty statement skips the database and commit and only reads the row back by its old
        // keys.
        if (sql->isEmpty()) {
            // every column it writes was typed over with the value the row held: nothing to
            // write; the row is read back as after any post
            takePosted(values, m_old);
            return;
        }
        Query query(*m_database, *m_transaction);
        query.setSql(*sql);
        bindModifyParameters(query, values, m_old);
        query.execute();
        // Only a real UPDATE statement's row count is checked. Procedure calls and blocks are not.
        if (query.statementType() == StatementType::Update && query.rowsAffected() == 0) {
            // nothing written: the row is no longer as it was read
            if (!resolveConflict())
                throw Error(ErrorKind::RecordChanged, Texts::recordChangedByOther());
            // After Reread the edit is gone and the stored row is shown.
            if (!isEditing())
                return; // the stored row is shown
            continue;    // the changed fields on top of the stored row
        }
        // the refresh finds the row by the keys the database now holds: a key column the
        // update does not assign keeps its old value there, whatever the row shows
        QVariantList keys = m_old;
        for (const Field &field : m_fields) {
            if (field.role == Field::Role::Data && isFieldUpdatable(field))
                keys[field.column] = values.value(field.column);
        }
        finishPost(values, keys);
        return;
    }
}

std::optional<QString> DataSet::updateStatement() const
{
    QStringList assignments;
    QStringList checks;
    // With changed-only writing off, every field counts as changed, so every assignment and every
    // check is kept.
    const auto changed = [this](const Field &field) {
        return !m_changedOnly
               || !sameValue(m_buffer.value(field.column), m_old.value(field.column));
    };
    if (!m_updateSql.isEmpty()) {
        const std::optional<SqlText::ModifyStatement> statement =
            SqlText::modifyStatement(m_updateSql);
        // A statement that is not a parsed UPDATE is used as given, with no change checks added.
        if (!statement || !statement->isUpdate)
            return m_updateSql; // a procedure call or a block writes what it writes
        for (const SqlText::ModifyStatement::Assignment &assignment : statement->assignments) {
            // An assignment whose value is not a lone parameter has an empty parameter and is
            // always kept. So is one whose parameter names no data field.
            const int index = assignment.parameter.isEmpty() ? -1
                                                             : fieldIndex(assignment.parameter);
            if (index >= 0 && m_fields[size_t(index)].role == Field::Role::Data) {
                const Field &field = m_fields[size_t(index)];
                // Assignments of unchanged data fields are dropped.
                if (!changed(field))
                    continue;
                if (comparable(field))
                    checks.append(sameAsRead(assignment.column, assignment.parameter));
            }
            assignments.append(assignment.text);
        }
        // Nothing left to write: postUpdate() then only reads the row back.
        if (assignments.isEmpty())
            return QString();
        // The kept assignments replace the SET list, and the checks join the WHERE clause.
        return SqlText::addModifyFilters(SqlText::withAssignments(m_updateSql, assignments),
                                         checks);
    }
    // Without a usable update table or key fields there is no generated statement, and
    // postUpdate() throws.
    if (!SqlText::isIdentifier(m_updateTable) || m_keyFields.isEmpty())
        return std::nullopt;
    const QString keyFilter = generatedKeyFilter();
    // The key filter is empty when any key column is not a plain identifier.
    if (keyFilter.isEmpty())
        return std::nullopt;
    const QStringList writable = writableColumns();
    for (const Field &field : m_fields) {
        if (field.role != Field::Role::Data || field.readOnly
            || field.relation.compare(m_updateTable, Qt::CaseInsensitive) != 0
            || !writable.contains(field.origin) || !changed(field))
            continue;
        // The column is named by its origin and the value by the field name. For example, origin
        // PRICE with field name PRICE_1 gives "PRICE = :PRICE_1".
        assignments.append(field.origin + QLatin1String(" = :") + field.name);
        if (comparable(field))
            checks.append(sameAsRead(field.origin, field.name));
    }
    if (assignments.isEmpty())
        return QString();
    // For example: "update GOODS set PRICE = :PRICE where ID = :OLD_ID", with the checks added to
    // the WHERE clause.
    return SqlText::addModifyFilters(QStringLiteral("update %1 set %2 where %3")
                                         .arg(m_updateTable,
                                              assignments.join(QLatin1String(", ")), keyFilter),
                                     checks);
}

// The delete finds its row only while every column of its table read by the select holds
// the value read.
QString DataSet::deleteStatement() const
{
    const QString sql = m_deleteSql.isEmpty() ? generatedDelete() : m_deleteSql;
    const std::optional<SqlText::ModifyStatement> statement = SqlText::modifyStatement(sql);
    // A statement that is not a parsed DELETE is used as given, unchecked.
    if (!statement || statement->isUpdate)
        return sql;
    // The checks cover the statement's own table, whichever table that is.
    return SqlText::addModifyFilters(sql, checkedColumns(statement->table));
}

QStringList DataSet::checkedColumns(const QString &table) const
{
    const QStringList writable = writableColumns(table);
    QStringList origins;
    QStringList checks;
    for (const Field &field : m_fields) {
        // Each origin is checked once, by the first field read from it. The field name must be an
        // identifier, because it becomes a parameter name.
        if (!comparable(field) || field.relation.compare(table, Qt::CaseInsensitive) != 0
            || !writable.contains(field.origin) || origins.contains(field.origin)
            || !SqlText::isIdentifier(field.name))
            continue;
        origins.append(field.origin);
        checks.append(sameAsRead(field.origin, field.name));
    }
    return checks;
}

bool DataSet::readStoredRow(const QVariantList &read, QVariantList &values) const
{
    // Without a refresh statement there is no way to read the row, so it is reported as found with
    // the values as read.
    const QString sql = m_refreshSql.isEmpty() ? generatedRefresh() : m_refreshSql;
    values = read;
    if (sql.isEmpty())
        return true; // cannot tell: what was read stands
    Query query(*m_database, *m_transaction);
    query.setSql(sql);
    query.setBlobsDeferred(true);
    // Both the new and old parameters take the values as read.
    for (const QString &name : query.parameterNames())
        query.setParameter(name, parameterValue(name, &read, &read));
    query.execute();
    // Only the first row found is taken. Its columns overlay the copy of what was read.
    const bool found = query.next();
    if (found)
        takeRefreshedRow(query, values);
    query.close();
    return found;
}

bool DataSet::resolveConflict()
{
    // Without a handler, or while conflicts are being dropped, the post keeps editing and throws.
    if (!m_conflictHandler || !m_askOnConflict)
        return false;
    QVariantList stored;
    // The stored row is sought by the values as read, not as typed.
    const bool found = readStoredRow(m_old, stored);
    const ConflictChoice choice = m_conflictHandler(*this, !found);
    // If the handler left the edit, for example by cancelling it, the choice is ignored and the
    // post throws.
    if (!isEditing() || m_editSource < 0)
        return false;
    switch (choice) {
    case ConflictChoice::KeepEditing:
        return false;
    case ConflictChoice::Reread: {
        // The source index is kept before cancel() clears it. Cancelling an edit leaves the row in
        // place.
        const int source = m_editSource;
        cancel();
        if (found) {
            m_rows[size_t(source)].values = Internal::PackedRow::pack(stored);
            dropLocalOrder();
            emit rowDataChanged(m_current);
        } else {
            // The row the database no longer has leaves the view.
            removeSourceRow(source);
        }
        emit refreshed();
        return true;
    }
    case ConflictChoice::WriteMine:
        // Writing over a row deleted meanwhile is not attempted: the edit stays and the post
        // throws.
        if (!found)
            return false;
        for (const Field &field : m_fields) {
            if (field.role != Field::Role::Data)
                continue;
            const int column = field.column;
            // Fields the user left alone take the stored values, and typed ones keep theirs.
            // Example: read PRICE 10 and QTY 2, typed PRICE 12, stored QTY 3 gives a buffer of
            // PRICE 12, QTY 3.
            if (sameValue(m_buffer.value(column), m_old.value(column)))
                m_buffer[column] = stored.value(column);
        }
        // m_old becomes the stored row, so the retried update checks against what is stored now.
        m_old = stored;
        m_rows[size_t(m_editSource)].values = Internal::PackedRow::pack(stored);
        emit rowDataChanged(m_current);
        return true;
    }
    return false;
}

// A delete that touched no row found no row as it was read: another user changed or deleted
// it meanwhile, and nothing was deleted.
void DataSet::requireRowsAffected(const Query &query) const
{
    // This covers UPDATE statements too, such as a delete statement given as an update.
    const StatementType type = query.statementType();
    if ((type == StatementType::Update || type == StatementType::Delete)
        && query.rowsAffected() == 0)
        throw Error(ErrorKind::RecordChanged, Texts::recordChangedByOther());
}

// Commits the written row, reads it back and leaves the edit.
void DataSet::finishPost(QVariantList &values, const QVariantList &keys)
{
    // The commit comes before the read-back. A failed commit throws with the row still in edit
    // state as typed.
    commitChange();
    takePosted(values, keys);
}

// Reads the posted row back and leaves the edit.
void DataSet::takePosted(QVariantList &values, const QVariantList &keys)
{
    refreshValues(values, keys);
    // For an insert this turns the placeholder into a posted row at the end of m_rows.
    m_rows[size_t(m_editSource)].values = Internal::PackedRow::pack(values);
    dropLocalOrder();
    const int row = m_current;
    m_buffer.clear();
    m_old.clear();
    m_editSource = -1;
    setState(DataSetState::Browse);
    emit rowDataChanged(row);
    emit posted();
}

// Reads the posted row back (triggers, computed columns, joined values) by the key values the
// database holds; a row the refresh no longer finds keeps what was posted.
void DataSet::refreshValues(QVariantList &values, const QVariantList &keys)
{
    // The refresh finds the row by `keys`, bound to both the new and old parameters.
    const QString sql = m_refreshSql.isEmpty() ? generatedRefresh() : m_refreshSql;
    if (sql.isEmpty())
        return;
    Query query(*m_database, *m_transaction);
    query.setSql(sql);
    query.setBlobsDeferred(true);
    for (const QString &name : query.parameterNames())
        query.setParameter(name, parameterValue(name, &keys, &keys));
    query.execute();
    if (query.next())
        takeRefreshedRow(query, values);
    query.close();
}

// Columns of a refresh statement go to the fields of the same name.
void DataSet::takeRefreshedRow(const Query &query, QVariantList &values) const
{
    for (int i = 0; i < query.columnCount(); ++i) {
        // Aliases are matched to field names case-blind. Columns that name no data field are
        // ignored.
        const int index = fieldIndex(query.columns()[i].alias);
        if (index >= 0 && m_fields[size_t(index)].role == Field::Role::Data)
            values[m_fields[size_t(index)].column] = query.value(i);
    }
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    const int row = m_current;
    // For an insert, the state is cleared before the placeholder row is removed, so the removal
    // signals see a browsing dataset. stateChanged follows them.
    if (m_state == DataSetState::Insert) {
        const int source = m_editSource;
        m_editSource = -1;
        m_buffer.clear();
        m_old.clear();
        m_state = DataSetState::Browse;
        removeSourceRow(source);
        emit stateChanged(m_state);
        return;
    }
    m_buffer.clear();
    m_old.clear();
    m_editSource = -1;
    setState(DataSetState::Browse);
    // The current row shows its stored values again.
    emit rowDataChanged(row);
}

void DataSet::deleteRecord()
{
    requireActive();
    // Deleting a row not yet posted just drops the placeholder, and nothing reaches the database.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the delete.
    if (isEditing())
        cancel();
    if (m_view.empty())
        throw Error(ErrorKind::Other, Texts::emptyDataSet());
    // The statement is checked before anything is read or sent.
    const QString sql = deleteStatement();
    if (sql.isEmpty())
        throw Error(ErrorKind::Other, Texts::noStatementFor().arg(QStringLiteral("delete")));
    const int source = m_view[size_t(m_current)];
    // The stored row supplies both the new and old parameters.
    const QVariantList values = m_rows[size_t(source)].values.unpack();
    Query query(*m_database, *m_transaction);
    query.setSql(sql);
    bindModifyParameters(query, values, values);
    try {
        query.execute();
    } catch (const Error &error) {
        // The database's refusal is turned into the error that explainDeleteRefusal() returns. It
        // can look up the row's value for a column name, and gets an unset value for unknown or
        // non-data columns.
        throw Internal::explainDeleteRefusal(*m_database, *m_transaction, error,
                                             [this, &values](const QString &column) {
                                                 const int field = fieldIndex(column);
                                                 return field < 0 || m_fields[size_t(field)].role != Field::Role::Data
                                                            ? QVariant()
                                                            : values.value(m_fields[size_t(field)].column);
                                             });
    }
    // A real DELETE that touched no row: the row as stored is read again.
    if (query.statementType() == StatementType::Delete && query.rowsAffected() == 0) {
        query.close();
        // nothing deleted: the row shows what another user left; one they deleted stays
        // until the user reads the rows again
        QVariantList stored;
        // When the row is gone, it stays in the view until the user reads the rows again.
        if (!readStoredRow(values, stored))
            throw Error(ErrorKind::RecordChanged, Texts::recordChangedByOther());
        // When the row was changed, it shows its new values, and the delete is refused with its
        // own message.
        m_rows[size_t(source)].values = Internal::PackedRow::pack(stored);
        dropLocalOrder();
        emit rowDataChanged(m_current);
        throw Error(ErrorKind::RecordChanged, Texts::recordChangedNotDeleted());
    }
    requireRowsAffected(query);
    // The commit comes before the row is removed, so a failed commit leaves the row shown.
    commitChange();
    removeSourceRow(source);
    emit recordDeleted();
}

void DataSet::removeSourceRow(int source)
{
    dropLocalOrder();
    const auto position = std::find(m_view.begin(), m_view.end(), source);
    // A row in the view is removed between the remove signals. A row filtered out of the view goes
    // without signals.
    if (position != m_view.end()) {
        const int row = int(position - m_view.begin());
        emit rowsAboutToBeRemoved(row, row);
        m_view.erase(position);
        // Source indices above the removed one move down by one to match m_rows after the erase.
        for (int &index : m_view) {
            if (index > source)
                --index;
        }
        m_rows.erase(m_rows.begin() + source);
        emit rowsRemoved(row, row);
    } else {
        m_rows.erase(m_rows.begin() + source);
        for (int &index : m_view) {
            if (index > source)
                --index;
        }
    }
    // The current position is clamped. For example, removing the last of 5 rows while it is
    // current makes row 3 current; an empty view gives -1. currentRowChanged is emitted either
    // way.
    const int current = m_view.empty() ? -1 : qBound(0, m_current, int(m_view.size()) - 1);
    m_current = current;
    emit currentRowChanged(m_current);
}

void DataSet::cloneCurrent()
{
    requireActive();
    if (m_view.empty()) {
        // An empty dataset has nothing to copy, so this is a plain insert.
        insert();
        return;
    }
    postPending();
    const int source = m_view[size_t(m_current)];
    // The copy is taken before insert(), which moves the current position to the new row.
    const QVariantList copied = isEditing() && source == m_editSource
        ? m_buffer : m_rows[size_t(source)].values.unpack();
    insert();
    // Every data field, key fields included, overwrites the master values, defaults and generated
    // values. clearKeyFields() takes new keys afterwards.
    for (const Field &field : m_fields) {
        if (field.role != Field::Role::Data)
            continue;
        m_buffer[field.column] = copied.value(field.column);
        // Flagged, so checkBrowseMode() posts the clone rather than cancelling it.
        m_modified[size_t(fieldIndex(field.name))] = true;
    }
    emit rowDataChanged(m_current);
}

void DataSet::clearKeyFields()
{
    requireEditing();
    for (const QString &key : std::as_const(m_keyFields)) {
        const int index = fieldIndex(key);
        // Cleared keys are unset, so a BeforePost generator fills them again at the post.
        if (index >= 0 && m_fields[size_t(index)].role == Field::Role::Data)
            m_buffer[m_fields[size_t(index)].column] = QVariant();
    }
    // On a new row, OnNewRecord generators take fresh values at once.
    if (m_state == DataSetState::Insert)
        takeGenerators(GeneratorTiming::OnNewRecord);
    emit rowDataChanged(m_current);
}

void DataSet::refreshRecord()
{
    requireActive();
    if (m_view.empty())
        return;
    // A conflicting edit is dropped, not reported: the database's row is about to be shown.
    postPending(true);
    // Checked again: cancelling a new row may have emptied the view.
    if (m_view.empty())
        return;
    const int source = m_view[size_t(m_current)];
    const QString sql = m_refreshSql.isEmpty() ? generatedRefresh() : m_refreshSql;
    if (sql.isEmpty())
        return;
    QVariantList values = m_rows[size_t(source)].values.unpack();
    Query query(*m_database, *m_transaction);
    query.setSql(sql);
    query.setBlobsDeferred(true);
    // The row's current stored values bind both the new and old parameters.
    for (const QString &name : query.parameterNames())
        query.setParameter(name, parameterValue(name, &values, &values));
    query.execute();
    if (!query.next()) {
        query.close();
        // deleted by someone else: the row goes
        removeSourceRow(source);
        emit refreshed();
        return;
    }
    takeRefreshedRow(query, values);
    query.close();
    m_rows[size_t(source)].values = Internal::PackedRow::pack(values);
    dropLocalOrder();
    emit rowDataChanged(m_current);
    emit refreshed();
}

bool DataSet::refreshRow(int row)
{
    if (!isActive() || row < 0 || row >= rowCount())
        return false;
    const int source = m_view[size_t(row)];
    // The row being edited or inserted is left alone.
    if (isEditing() && source == m_editSource)
        return false;
    QVariantList values = m_rows[size_t(source)].values.unpack();
    QVariantList stored;
    // Without a refresh statement this also counts as found, and the row keeps its values.
    if (readStoredRow(values, stored)) {
        m_rows[size_t(source)].values = Internal::PackedRow::pack(stored);
        dropLocalOrder();
        emit rowDataChanged(row);
        return true;
    }
    // deleted: the current row stays on its record
    const int current = m_current;
    removeSourceRow(source);
    // removeSourceRow() keeps the position, not the record. Example: current 5, row 2 removed,
    // leaves 5 pointing at the next record, so 4 is set. When clamping already gave 4, no second
    // signal is sent.
    if (row < current && m_current != current - 1) {
        m_current = current - 1;
        emit currentRowChanged(m_current);
    }
    return true;
}

int DataSet::findRow(const QVariantList &keys) const
{
    QList<int> fields;
    for (const QString &name : locatingFields())
        fields.append(fieldIndex(name));
    // Exactly one value per locating field is needed.
    if (fields.size() != keys.size() || fields.contains(-1))
        return -1;
    QVariantList wanted;
    // Each key is converted to its field's kind, so a key passed as text can match a numeric
    // field.
    for (qsizetype i = 0; i < fields.size(); ++i)
        wanted.append(m_fields[size_t(fields[i])].convert(keys[i]));
    for (int row = 0; row < rowCount(); ++row) {
        bool equal = true;
        for (qsizetype i = 0; i < fields.size() && equal; ++i)
            equal = peekValue(row, fields[i]) == wanted[i];
        if (equal)
            return row;
    }
    return -1;
}

// The columns of the update table that can be written (not computed), from the catalogue.
QStringList DataSet::writableColumns() const
{
    // An empty cache is filled again on the next call; m_tableColumns still spares the query.
    if (!m_writableColumns.isEmpty() || m_updateTable.isEmpty())
        return m_writableColumns;
    m_writableColumns = writableColumns(m_updateTable);
    return m_writableColumns;
}

QStringList DataSet::writableColumns(const QString &table) const
{
    // Table names are uppercased both for the catalogue query and as the cache key.
    const QString name = table.toUpper();
    const auto known = m_tableColumns.constFind(name);
    if (known != m_tableColumns.cend())
        return *known;
    // The catalogue is read in its own short read-only transaction, committed at the end, never in
    // the dataset's transaction.
    Transaction transaction(*m_database, {QStringLiteral("read"), QStringLiteral("read_committed"),
                                          QStringLiteral("rec_version")});
    Query query(*m_database, transaction);
    // Firebird's system tables: the table's columns that are not computed, in their position
    // order.
    query.setSql(QStringLiteral(
        "select trim(rf.rdb$field_name) from rdb$relation_fields rf join rdb$fields f "
        "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = ? "
        "and f.rdb$computed_blr is null order by rf.rdb$field_position"));
    query.setParameters({name});
    query.execute();
    QStringList columns;
    while (query.next())
        columns.append(query.value(0).toString());
    query.close();
    transaction.commit();
    m_tableColumns.insert(name, columns);
    return columns;
}

QString DataSet::generatedInsert() const
{
    if (!SqlText::isIdentifier(m_updateTable))
        return QString();
    const QStringList writable = writableColumns();
    QStringList columns;
    QStringList values;
    // Each origin column is inserted once, from the first field that reads it.
    for (const Field &field : m_fields) {
        if (field.role != Field::Role::Data || field.readOnly
            || field.relation.compare(m_updateTable, Qt::CaseInsensitive) != 0
            || !writable.contains(field.origin) || columns.contains(field.origin))
            continue;
        columns.append(field.origin);
        values.append(QLatin1Char(':') + field.name);
    }
    // No writable column means no statement, and postInsert() throws.
    if (columns.isEmpty())
        return QString();
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(m_updateTable, columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

QString DataSet::generatedKeyFilter() const
{
    QStringList parts;
    // A key name with no field is used as the column itself.
    for (const QString &key : m_keyFields) {
        const Field *field = findField(key);
        const QString column = field ? field->origin : key;
        // One key column that is not a plain identifier makes the whole filter empty.
        if (!SqlText::isIdentifier(column))
            return QString();
        // unqualified: the select may give the table an alias
        parts.append(column + QLatin1String(" = :OLD_") + key);
    }
    // For example, keys "ID;LINE" give "ID = :OLD_ID and LINE = :OLD_LINE". With "=", a NULL key
    // never matches.
    return parts.join(QLatin1String(" and "));
}

QString DataSet::generatedDelete() const
{
    if (!SqlText::isIdentifier(m_updateTable) || m_keyFields.isEmpty())
        return QString();
    return QStringLiteral("delete from %1 where %2").arg(m_updateTable, generatedKeyFilter());
}

QString DataSet::generatedRefresh() const
{
    if (!SqlText::isIdentifier(m_updateTable) || m_keyFields.isEmpty())
        return QString();
    // The select without its ordering, narrowed to the row's keys, so the refresh returns the same
    // columns (joined and computed ones included) for that one row.
    return SqlText::addFilters(SqlText::withoutOrderBy(m_selectSql), {generatedKeyFilter()});
}

} // namespace Db
