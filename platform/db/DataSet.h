#pragma once

#include "Blob.h"
#include "Field.h"
#include "PackedRow.h"
#include "Query.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Db {

class Database;
class Transaction;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class GeneratorTiming { OnNewRecord, BeforePost };

// A named row filter added to the select statement when switched on.
struct Condition
{
    QString name;
    QString filter;
    bool enabled = false;

    // A name holding "$" is bound to a database role and never offered to the user.
    bool isRoleCondition() const { return name.contains(QLatin1Char('$')); }
    // The radio group from the up to three digits after "|"; 0 without "|". Throws
    // Db::Error (Conversion) when they are not a number.
    int radioGroup() const;
    // The name without its "|" group suffix.
    QString caption() const;
};

// The kinds of change a dataset lets the user make (all by default).
enum class UpdateKind { Insert = 1, Modify = 2, Delete = 4 };
Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateKinds)

struct SortKey
{
    int field = -1;
    bool ascending = true;
};

// The rows of one select statement with their editing: the dataset of a register window.
//
// Rows are fetched lazily, a page at a time, and kept in memory; local sorting and filtering
// work on the fetched rows. Inserts, updates and deletes run the statements given or those
// generated from the update table and key fields; with auto-commit each is followed by a
// commit retaining of the transaction. A failed post throws Db::Error and leaves the dataset
// in its edit or insert state with every value as it was. Parameters of the statements:
// ":NAME" the field's value (or the master's field of that name), ":OLD_NAME" the value
// before the edit, ":MAS_NAME" the master's field, others as set by setParameter().
//
// Row numbers are positions in the current (sorted, filtered) view, 0-based.
class DataSet : public QObject
{
    Q_OBJECT

public:
    DataSet(Database &database, Transaction &transaction, QObject *parent = nullptr);
    ~DataSet() override;

    Database &database() const { return *m_database; }
    Transaction &transaction() const { return *m_transaction; }

    // Statements. Changing the select statement closes the dataset.
    void setSelectSql(const QString &sql);
    const QString &selectSql() const { return m_selectSql; }
    void setRefreshSql(const QString &sql) { m_refreshSql = sql; }
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setUpdateSql(const QString &sql);
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }
    const QString &refreshSql() const { return m_refreshSql; }
    const QString &insertSql() const { return m_insertSql; }
    const QString &updateSql() const { return m_updateSql; }
    const QString &deleteSql() const { return m_deleteSql; }
    // The table missing statements are generated for, and its key fields ("A;B").
    void setUpdateTable(const QString &table);
    const QString &updateTable() const { return m_updateTable; }
    void setKeyFields(const QString &fields);
    const QStringList &keyFields() const { return m_keyFields; }
    // An update writes only the columns whose values the user changed (the default): the
    // generated statement is made of them, an explicit one loses the assignments of a lone
    // ":FIELD" whose value is unchanged. Off, every assignment is kept.
    void setUpdateChangedFieldsOnly(bool on) { m_changedOnly = on; }

    // Nobody's change is written over unseen: an update finds its row only while each
    // column it writes still holds the value read, a delete only while every column of its
    // table read by the select does (binary blobs aside). A post finding its row changed or
    // deleted meanwhile asks the conflict handler; without one, or when it says KeepEditing,
    // it throws Db::Error (RecordChanged) with the row in edit as typed. Reread drops the
    // edit and shows the row as stored (the post returns); WriteMine takes the stored row,
    // puts the changed fields on it again and posts that, asking again if it changed anew.
    enum class ConflictChoice { KeepEditing, Reread, WriteMine };
    // `rowGone`: the row was deleted meanwhile (WriteMine then keeps editing).
    using ConflictHandler = std::function<ConflictChoice(DataSet &dataSet, bool rowGone)>;
    void setConflictHandler(ConflictHandler handler) { m_conflictHandler = std::move(handler); }
    void setAutoCommit(bool on) { m_autoCommit = on; }
    bool autoCommit() const { return m_autoCommit; }
    // NOT NULL columns of the update table become required fields.
    void setRequiredFromMetadata(bool on) { m_requiredFromMetadata = on; }
    // Columns of other tables than the update table (joined, computed by the server) are
    // read-only fields.
    void setReadOnlyBeyondUpdateTable(bool on) { m_readOnlyBeyondUpdateTable = on; }
    // A table column that no declaration titles takes its description in the database as
    // its title (read once per table by the Database).
    void setTitlesFromDescriptions(bool on) { m_titlesFromDescriptions = on; }
    // A check of the row being posted, after the required fields and before anything is
    // sent; what it throws refuses the post and the row stays in edit state.
    using PostCheck = std::function<void(DataSet &dataSet)>;
    void setBeforePost(PostCheck check) { m_beforePost = std::move(check); }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    int pageSize() const { return m_pageSize; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    void setParameter(const QString &name, const QVariant &value);
    QVariant parameter(const QString &name) const;

    void declareField(const FieldDeclaration &declaration);
    void setGenerator(const QString &field, const QString &generator, GeneratorTiming timing);

    // Master-detail: the dataset follows `master`'s current row and is reopened when it
    // changes. Not owned. Before the master moves, reopens or posts, its details post their
    // pending changes; a refused one keeps the master where it is.
    void setMaster(DataSet *master);
    DataSet *master() const { return m_master; }

    // Fields, known once the dataset has been opened (or prepared).
    void prepare();
    int fieldCount() const { return int(m_fields.size()); }
    const Field &field(int index) const { return m_fields[size_t(index)]; }
    Field &field(int index) { return m_fields[size_t(index)]; }
    int fieldIndex(const QString &name) const; // case-blind, -1 if none
    const Field *findField(const QString &name) const;

    // Conditions.
    void addCondition(const QString &name, const QString &filter, bool enabled = false);
    const QList<Condition> &conditions() const { return m_conditions; }
    Condition *findCondition(const QString &name); // case-blind
    void setConditionEnabled(const QString &name, bool enabled);
    // Switches a condition to its opposite state; switching on a member of a radio group
    // switches the group's others off.
    void toggleCondition(const QString &name);
    // Reopens the dataset with the switched-on conditions added to its select statement.
    void applyConditions();
    QString effectiveSelectSql() const;
    // Sorting on the server: reopens the dataset ordered by the keys first (each field by its
    // position in the select list, so that nothing but the statement's own columns goes into
    // the order clause; lookup, calculated and blob fields are left out), then by the
    // statement's own order, and returns to the row that was current. No keys: the
    // statement's own order again. Throws Db::Error when posting or reopening fails.
    void orderOnServer(const QList<SortKey> &keys);
    const QString &serverOrder() const { return m_serverOrder; }

    // Life and position.
    DataSetState state() const { return m_state; }
    bool isActive() const { return m_state != DataSetState::Inactive; }
    bool isEditing() const
    {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }
    void open();
    void close();
    void reopen();
    bool isEmpty() const { return m_view.empty(); }
    int rowCount() const { return int(m_view.size()); }
    bool isAllFetched() const { return m_allFetched; }
    bool fetchMore(); // one more page; false when everything is fetched
    void fetchAll();
    int currentRow() const { return m_current; }
    int recNo() const { return m_current + 1; }
    // Moves the current row; a pending change is posted first (cancelled when nothing was
    // changed). Throws when that post fails; the position then stays.
    void setCurrentRow(int row);
    // Posts the pending changes of the details (the deepest first), then this dataset's own;
    // an untouched edit is cancelled. Throws the first refusal, leaving that row in edit
    // state. With `dropConflicts`, a row another user changed or deleted meanwhile has its
    // edit cancelled instead (the caller is about to read the database's row).
    void postPending(bool dropConflicts = false);
    void first();
    void next();
    void prior();
    void last();
    bool locate(const QStringList &fields, const QVariantList &values);
    // Posts what is pending, closes and reopens, then returns to the row with the same key
    // values (the key fields, else the first field). A pending change another user's change
    // makes impossible is dropped: the database's row is what the caller asked for.
    void reopenLocate();

    // Values; while editing, the current row shows the edited values. A binary blob is
    // fetched as its id and read when value() first asks for it (Db::Error when that
    // fails); the content is kept with the dataset from then on.
    QVariant value(int row, int field) const;
    QVariant value(const QString &fieldName) const; // the current row
    // The value as the row holds it, never reading: a binary blob not read yet is its
    // Db::BlobId (not null).
    QVariant peekValue(int row, int field) const;
    bool isNull(int row, int field) const; // never reads a blob
    // False while `field` on `row` is a binary blob whose content has not been read.
    bool isBlobLoaded(int row, int field) const;
    // The field's display text; a blob is not read for it (its own display text gets the
    // blob's id when the content has not been read).
    QString displayText(int row, int field) const;
    QVariant oldValue(int field) const; // before the edit

    // Editing.
    bool canModify() const;
    // Open, with an insert statement or an update table to generate it from, and inserting
    // among the allowed kinds of change.
    bool canInsert() const;
    void setAllowedUpdateKinds(UpdateKinds kinds) { m_allowedKinds = kinds; }
    UpdateKinds allowedUpdateKinds() const { return m_allowedKinds; }
    // Whether the user may change `field` on view row `row` now: not read-only nor
    // calculated, and on a posted row written by the update statement (a field whose value
    // the update never takes can be set only on a new row; a look-up only when its key
    // fields can).
    bool isFieldEditable(int row, int field) const;
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Sets a field of the current row, entering edit state from browsing. A look-up field
    // takes the shown value when exactly one look-up row shows it (namesakes are refused:
    // choose them with setLookupRow) and writes that row's keys into its key fields.
    // Throws Db::Error when the field cannot be changed on this row.
    void setValue(int field, const QVariant &value);
    void setValue(const QString &fieldName, const QVariant &value);
    // Sets a field from typed text; throws Db::Error (Conversion) naming the field.
    void setText(int field, const QString &text);
    // Chooses row `lookupRow` of a look-up field's look-up dataset: its key values go into the
    // field's key fields; -1 clears them (NULL).
    void setLookupRow(int field, int lookupRow);
    // The row of a look-up field's look-up dataset whose keys equal view row `row`'s key
    // fields; -1 when none (or a key is NULL).
    int lookupRow(int row, int field) const;
    bool isModified() const;
    bool isFieldModified(int field) const;
    void checkBrowseMode(); // posts a modified pending change, cancels an untouched one
    // A new unposted row holding every data field of the current row.
    void cloneCurrent();
    // Clears the key fields of the row being edited; keys fed by a generator when a row
    // starts take a new value.
    void clearKeyFields();
    // Reads the current row again from the database.
    void refreshRecord();
    // Reads view row `row` again (another user changed it), neither moving the current row
    // nor posting anything; the row being edited or inserted is left alone (false). A row
    // the database no longer has goes, the current row staying the same record. No
    // refreshed() signal: rowDataChanged, or the removal.
    bool refreshRow(int row);
    // The view row whose key fields (else the first field) hold these values; -1 when none
    // of the rows fetched does.
    int findRow(const QVariantList &keys) const;

    // What is typed into the row being edited or inserted, kept while the dataset is read
    // anew (after the connection was made again): the state, the edited row's key values
    // (the key fields, else the first field) and the data fields the user changed.
    struct PendingRow
    {
        DataSetState state = DataSetState::Browse;
        QVariantList keys;
        QList<std::pair<int, QVariant>> values;
    };
    // Takes the pending change out, leaving the dataset browsing; nothing when no row is
    // being edited or inserted, or nothing was typed into it.
    std::optional<PendingRow> takePendingRow();
    // Types a pending change again: an edit on the row with the same key values, an insert
    // at the current row. False when the edited row is no longer there (nothing is changed
    // then). A value a field no longer takes is left out.
    bool restorePendingRow(const PendingRow &row);

    // Local sorting and filtering of the fetched rows (everything is fetched first).
    void sortLocal(const QList<SortKey> &keys);
    const QList<SortKey> &localSort() const { return m_sortKeys; }
    using RowFilter = std::function<bool(const DataSet &, int sourceRow)>;
    void setLocalFilter(RowFilter filter);
    bool isLocallyFiltered() const { return bool(m_filter); }
    // A value by source row (fetch order), for filters.
    QVariant sourceValue(int sourceRow, int field) const;
    // The text a data field holds in a source row, read straight from the stored row: what a
    // filter over many rows reads of a text field. Nothing when it holds no text there (NULL,
    // a value of another kind), for look-up and calculated fields and for the row being
    // edited; sourceValue() gives those.
    std::optional<QString> sourceText(int sourceRow, int field) const;

    // Sum of a numeric field over the view, exact; fetches everything first. Throws Error
    // (Conversion) when the total does not fit the field's kind.
    QVariant sum(int field);

signals:
    void stateChanged(Db::DataSetState state);
    void currentRowChanged(int row);
    void rowDataChanged(int row);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void aboutToReset();
    void resetDone();
    void posted();
    void recordDeleted();
    void opened();
    void closed();
    // A refresh the user asked for is done: reopenLocate() read every row again (the same
    // row current when it is still there), or refreshRecord() read the current row again
    // (also when the row was found gone). Neither open(), reopen() nor the read-back after
    // a post emits it. Windows that show more of the current row (detail panels) follow it.
    void refreshed();

private:
    struct Row
    {
        Internal::PackedRow values;
    };
    struct Generator
    {
        QString field;
        QString name;
        GeneratorTiming timing;
    };

    void buildFields(const QList<ColumnInfo> &columns);
    void bindSelectParameters(Query &query) const;
    QVariant parameterValue(const QString &name, const QVariantList *newValues,
                            const QVariantList *oldValues) const;
    void bindModifyParameters(Query &query, const QVariantList &newValues,
                              const QVariantList &oldValues) const;
    void readRow(Query &query, QVariantList &values) const;
    int fetchRows(int count);
    void requireActive() const;
    void requireEditing() const;
    void startRow(int viewPosition);
    void postMasterFirst();
    void applyDefaults();
    void takeGenerators(GeneratorTiming timing);
    void checkRequired() const;
    // The fields a row is found again by: the key fields, else the first field.
    QStringList locatingFields() const;
    void postInsert();
    void postUpdate();
    // The update statement for the row being edited: nullopt when there is none, empty when
    // it writes nothing.
    std::optional<QString> updateStatement() const;
    QString deleteStatement() const;
    // The row read as `read` as the database holds it now; false when it is gone.
    bool readStoredRow(const QVariantList &read, QVariantList &values) const;
    // What to do about a post that found its row changed; false: keep editing (thrown).
    bool resolveConflict();
    QStringList checkedColumns(const QString &table) const;
    void requireRowsAffected(const Query &query) const;
    bool isFieldUpdatable(const Field &field) const;
    void commitChange();
    void finishPost(QVariantList &values, const QVariantList &keys);
    void takePosted(QVariantList &values, const QVariantList &keys);
    void refreshValues(QVariantList &values, const QVariantList &keys);
    QString generatedInsert() const;
    QString generatedDelete() const;
    QString generatedRefresh() const;
    QString generatedKeyFilter() const;
    void takeRefreshedRow(const Query &query, QVariantList &values) const;
    QStringList writableColumns() const;
    QStringList writableColumns(const QString &table) const;
    void fillFromMaster();
    void masterChanged();
    void setState(DataSetState state);
    void rebuildView();
    const std::vector<int> &sortedSourceRows();
    void dropLocalOrder(); // the rows or their values changed
    std::vector<int> rankRows(int field) const;
    template<typename Visit>
    void forEachSourceValue(int field, Visit visit) const;
    void resetView(const std::function<void()> &change);
    // The look-up's result for the row whose column values `valueAt` gives.
    QVariant lookupValue(const Field &field, const std::function<QVariant(int column)> &valueAt) const;
    QVariant lookupValue(const Field &field, const QVariantList &values) const;
    static QString lookupKey(const QVariantList &keys);
    // One stored column of a view row (the edit buffer for the row being edited).
    QVariant rowValue(int row, int column) const;
    QVariant sourceColumn(int sourceRow, int column) const;
    void removeSourceRow(int sourceRow);

    Database *m_database;       // not owned
    Transaction *m_transaction; // not owned
    QString m_selectSql;
    UpdateKinds m_allowedKinds = {UpdateKind::Insert, UpdateKind::Modify, UpdateKind::Delete};
    QString m_serverOrder; // order items put first into the select statement ("3 desc, 1")
    QString m_refreshSql;
    QString m_insertSql;
    QString m_updateSql;
    QString m_deleteSql;
    QString m_updateTable;
    QStringList m_keyFields;
    mutable QStringList m_writableColumns;
    mutable QHash<QString, QStringList> m_tableColumns; // writable columns by table
    ConflictHandler m_conflictHandler;
    bool m_askOnConflict = true;
    // the parameters the explicit update statement writes; nullopt: it cannot tell
    std::optional<QStringList> m_assignedParameters;
    bool m_changedOnly = true;
    bool m_autoCommit = false;
    bool m_requiredFromMetadata = false;
    bool m_readOnlyBeyondUpdateTable = false;
    bool m_titlesFromDescriptions = false;
    PostCheck m_beforePost;
    int m_pageSize = 200;
    int m_tag = 0;
    QHash<QString, QVariant> m_parameters;
    QList<FieldDeclaration> m_declarations;
    QList<Generator> m_generators;
    QList<Condition> m_conditions;
    DataSet *m_master = nullptr;
    QList<DataSet *> m_details; // not owned; each removes itself when it goes
    QMetaObject::Connection m_masterConnections[3];

    struct LookupCache
    {
        QHash<QString, QVariant> results; // joined key values -> shown value
        bool valid = false;
        bool watching = false;
    };
    mutable QHash<QString, LookupCache> m_lookupCaches; // by look-up field name

    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;
    bool m_prepared = false;
    std::unique_ptr<Query> m_select;
    DataSetState m_state = DataSetState::Inactive;
    std::vector<Row> m_rows;   // fetch order, posted inserts at the end
    std::vector<int> m_view;   // source rows in display order
    bool m_allFetched = true;
    int m_current = -1;
    QList<SortKey> m_sortKeys;
    RowFilter m_filter;
    // every source row in the order of m_sortedFor, kept while the rows stay as they are
    std::vector<int> m_sortedRows;
    QList<SortKey> m_sortedFor;
    bool m_sortedKept = false;

    // the row being edited or inserted
    QVariantList m_buffer;
    QVariantList m_old;
    std::vector<bool> m_modified;
    int m_editSource = -1; // source row of the edit; for an insert, the placeholder row

    QVariant resolved(const QVariant &held) const;
    mutable QHash<BlobId, QByteArray> m_blobs; // contents read, by id; dropped on close
};

} // namespace Db
