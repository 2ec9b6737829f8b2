/*
 * Integration tests of DataSet editing against a TestDatabase through two connections. m_database
 * carries every data set under one shared Transaction, and m_other plays the other user: it runs
 * the setup inserts and rival changes and reads back what was stored. init fills the tables and
 * opens m_firmList as a lookup source. The factory methods build the data sets, and detail sets
 * follow their master through setMaster. Each test edits, posts, deletes or reopens, then checks
 * the data set's state and values against the rows seen through m_other. cleanup releases
 * everything in the reverse of creation order.
 */
#include "TestDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace Db;

// What the edit path promises whatever else happens: the value stored is the one chosen, a
// change reported as saved is in the database, and a refused change stays on screen with
// what was typed. A second connection plays the other user.
class tst_EditIntegrity : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namesakesInALookUpStayApart();
    void postedRowEqualsTheDatabaseRow_data();
    void postedRowEqualsTheDatabaseRow();
    void rowGoneElsewhere_data();
    void rowGoneElsewhere();
    void refusedDetailKeepsTheMaster();
    void pendingChangeBeforeRowsGo_data();
    void pendingChangeBeforeRowsGo();

private:
    // Each factory returns an unopened set on the shared transaction with autocommit on. decisions
    // and payments take the master whose fields fill their MAS_ parameters.
    std::unique_ptr<DataSet> protocols();
    std::unique_ptr<DataSet> decisions(DataSet *master);
    std::unique_ptr<DataSet> firms();
    std::unique_ptr<DataSet> payments(DataSet *master);
    // Every data field of the current row against a fresh select of the row by `where`.
    void compareWithDatabase(const DataSet &dataSet, const QString &table, const QString &where);
    // run throws the queried value away and is used only for its side effect.
    void run(const QString &sql) { m_other->queryValue(sql); }
    QVariant otherValue(const QString &sql) { return m_other->queryValue(sql); }

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Database> m_other;
    // All data sets share this transaction, so m_transaction must be released before m_database.
    std::unique_ptr<Transaction> m_transaction;
    // m_firmList is the source of the FirmName lookup, so it must outlive every decisions set.
    std::unique_ptr<DataSet> m_firmList;
};

void tst_EditIntegrity::init()
{
    m_test = std::make_unique<TestDatabase>();
    // QVERIFY returns from init on failure, so no connection is opened to an invalid database.
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    m_other = m_test->connect();
    // Firms 1 and 3 have the same name and opf, so the list shows identical text for both. The two
    // p_i rows belong to protocol 1, one for firm 1 and one for firm 2, and firms 1 and 2 each
    // have one payment.
    const char *setup[] = {
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (2, '2021-03-01', 'С', 1)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(1, 'ООО', 'Альфа', 'Альфа', 7701000001, 1027700000001)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(2, 'ООО', 'Бета', 'Бета', 7701000002, 1027700000002)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(3, 'ООО', 'Альфа', 'Альфа', 7701000003, 1027700000003)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, comment) values "
        "(1, '2020-01-10', 'С', 1, 1, 1, 'первая')",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, comment) values "
        "(1, '2020-01-10', 'С', 1, 2, 1, 'вторая')",
        "insert into pay (firm_id, paydate, kind, cost) values (1, '2020-02-01', 'членские', 100)",
        "insert into pay (firm_id, paydate, kind, cost) values (2, '2020-02-01', 'членские', 200)",
    };
    // The setup rows go in through m_other before the data sets' transaction is started.
    for (const char *sql : setup)
        run(QString::fromUtf8(sql));
    m_transaction = std::make_unique<Transaction>(*m_database);
    m_transaction->start();
    // the protocol window's list: two firms show the same text
    m_firmList = std::make_unique<DataSet>(*m_database, *m_transaction);
    // The list is ordered only by name, so which of firms 1 and 3 comes first is left open;
    // namesakesInALookUpStayApart finds firm 3 by id for this reason.
    m_firmList->setSelectSql(QStringLiteral("select id, name||' '||opf from firm order by name"));
    m_firmList->open();
}

void tst_EditIntegrity::cleanup()
{
    m_firmList.reset();
    m_transaction.reset();
    m_other.reset();
    m_database.reset();
    m_test.reset();
}

std::unique_ptr<DataSet> tst_EditIntegrity::protocols()
{
    auto set = std::make_unique<DataSet>(*m_database, *m_transaction);
    set->setSelectSql(QStringLiteral("select * from protocol order by date_"));
    // This update assigns the key columns as well and matches on the old values, so a posted
    // protocol can be given a new key.
    set->setUpdateSql(QStringLiteral(
        "UPDATE PROTOCOL SET ID = :ID, DATE_ = :DATE_, BUSINESS = :BUSINESS, KIND = :KIND WHERE "
        "ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND"));
    set->setDeleteSql(QStringLiteral(
        "DELETE FROM PROTOCOL WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = "
        ":OLD_BUSINESS and KIND = :OLD_KIND"));
    set->setRefreshSql(QStringLiteral(
        "select * from protocol WHERE PROTOCOL.ID = :OLD_ID and PROTOCOL.DATE_ = :OLD_DATE_ and "
        "PROTOCOL.BUSINESS = :OLD_BUSINESS and PROTOCOL.KIND = :OLD_KIND"));
    set->setKeyFields(QStringLiteral("ID;DATE_;BUSINESS;KIND"));
    set->setAutoCommit(true);
    return set;
}

std::unique_ptr<DataSet> tst_EditIntegrity::decisions(DataSet *master)
{
    auto set = std::make_unique<DataSet>(*m_database, *m_transaction);
    // The MAS_ parameters take the current protocol's key, so the set holds only that protocol's
    // decisions.
    set->setSelectSql(QStringLiteral(
        "select * from p_i where  ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
        "and kind=:MAS_KIND order by firm_id"));
    set->setInsertSql(QStringLiteral(
        "INSERT INTO P_I( ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, COMMENT ) VALUES( "
        ":ID, :DATE_, :BUSINESS, :KIND, :FIRM_ID, :DECISION_ID, :COMMENT )"));
    // The SET list leaves out ID, DATE_, BUSINESS, KIND and FIRM_ID, so the tests expect those
    // columns to be read-only on rows already posted.
    set->setUpdateSql(QStringLiteral(
        "UPDATE P_I SET DECISION_ID = :DECISION_ID, RN = :RN, COMMENT = :COMMENT WHERE ID = "
        ":OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and "
        "FIRM_ID = :OLD_FIRM_ID"));
    set->setDeleteSql(QStringLiteral(
        "DELETE FROM P_I WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS "
        "and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"));
    set->setRefreshSql(QStringLiteral(
        "select * from p_i where(   ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
        "and kind=:MAS_KIND ) and (     P_I.ID = :OLD_ID and P_I.DATE_ = :OLD_DATE_ and "
        "P_I.BUSINESS = :OLD_BUSINESS and P_I.KIND = :OLD_KIND and P_I.FIRM_ID = :OLD_FIRM_ID )"));
    set->setKeyFields(QStringLiteral("ID;DATE_;BUSINESS;KIND;FIRM_ID"));
    set->setAutoCommit(true);
    FieldDeclaration firm;
    firm.name = QStringLiteral("FirmName");
    firm.title = QStringLiteral("Фирма");
    firm.size = 265;
    // FirmName maps this set's FIRM_ID to the list's ID and shows the list's second column, the
    // unaliased name||' '||opf expression.
    firm.lookup = {{QStringLiteral("FIRM_ID")}, m_firmList.get(), {QStringLiteral("ID")},
                   QStringLiteral("CONCATENATION")};
    set->declareField(firm);
    set->setMaster(master);
    return set;
}

std::unique_ptr<DataSet> tst_EditIntegrity::firms()
{
    auto set = std::make_unique<DataSet>(*m_database, *m_transaction);
    // PAYS is computed by a subquery and is not a column of FIRM, so the tests expect it to stay
    // read-only.
    set->setSelectSql(QStringLiteral(
        "select firm.*, (select count(*) from pay where firm_id = firm.id) pays from firm "
        "order by id"));
    // No statements are written here: updates are built from the FIRM table and key ID, and with
    // setUpdateChangedFieldsOnly only changed columns are sent.
    set->setUpdateTable(QStringLiteral("FIRM"));
    set->setKeyFields(QStringLiteral("ID"));
    set->setUpdateChangedFieldsOnly(true);
    set->setAutoCommit(true);
    return set;
}

std::unique_ptr<DataSet> tst_EditIntegrity::payments(DataSet *master)
{
    auto set = std::make_unique<DataSet>(*m_database, *m_transaction);
    set->setSelectSql(QStringLiteral("select * from pay where firm_id = :MAS_ID order by id"));
    set->setUpdateTable(QStringLiteral("PAY"));
    set->setKeyFields(QStringLiteral("ID"));
    // Required flags come from the table's metadata; the tests rely on this so that an emptied
    // COST is refused on post.
    set->setRequiredFromMetadata(true);
    set->setAutoCommit(true);
    set->setMaster(master);
    return set;
}

void tst_EditIntegrity::compareWithDatabase(const DataSet &dataSet, const QString &table,
                                            const QString &where)
{
    // The read goes through m_other in its own transaction, so a match shows the posted row as
    // another connection sees it.
    Transaction transaction(*m_other);
    Query query(transaction);
    query.setSql(QStringLiteral("select * from %1 where %2").arg(table, where));
    query.execute();
    QVERIFY2(query.next(), qPrintable(where));
    // Columns are matched by alias, so every column of the table must also be a field of the data
    // set.
    for (int column = 0; column < query.columnCount(); ++column) {
        const QString name = query.columns()[column].alias;
        QCOMPARE(dataSet.value(name), query.value(column));
    }
    // The where clause must pick out exactly one row.
    QVERIFY(!query.next());
    transaction.commit();
}

// Two firms show "Альфа ООО": choosing the second stores the second's key, and the text
// alone cannot choose between them.
void tst_EditIntegrity::namesakesInALookUpStayApart()
{
    auto master = protocols();
    master->open();
    auto detail = decisions(master.get());
    detail->open();
    const int lookup = detail->fieldIndex(QStringLiteral("FirmName"));
    // Both list rows show the same text, as set up in init.
    QCOMPARE(m_firmList->value(0, 1), m_firmList->value(1, 1));
    const int second = m_firmList->value(0, 0).toInt() == 3 ? 0 : 1;

    // A new row allows FIRM_ID and the lookup to be chosen.
    detail->insert();
    detail->setLookupRow(lookup, second);
    QCOMPARE(detail->value(QStringLiteral("FIRM_ID")), QVariant(3));
    QCOMPARE(detail->lookupRow(detail->currentRow(), lookup), second);
    // Text that matches two list rows cannot pick one, so setValue throws and FIRM_ID stays at 3.
    QVERIFY_THROWS_EXCEPTION(Error, detail->setValue(lookup, QStringLiteral("Альфа ООО")));
    QCOMPARE(detail->value(QStringLiteral("FIRM_ID")), QVariant(3));
    detail->setValue(lookup, QStringLiteral("Бета ООО")); // a unique text still chooses
    QCOMPARE(detail->value(QStringLiteral("FIRM_ID")), QVariant(2));
    detail->setLookupRow(lookup, -1); // the empty entry clears
    QVERIFY(detail->value(QStringLiteral("FIRM_ID")).isNull());
    QCOMPARE(detail->lookupRow(detail->currentRow(), lookup), -1);
    // Firm 3 is chosen again by row before posting, and the other connection must then see the new
    // comment under firm_id 3.
    detail->setLookupRow(lookup, second);
    detail->setValue(QStringLiteral("COMMENT"), QStringLiteral("третья"));
    detail->post();
    QCOMPARE(otherValue(QStringLiteral("select comment from p_i where firm_id = 3")),
             QVariant(QStringLiteral("третья")));
}

void tst_EditIntegrity::postedRowEqualsTheDatabaseRow_data()
{
    QTest::addColumn<QString>("statements");
    QTest::newRow("decision: key columns outside the SET list") << QStringLiteral("decisions");
    QTest::newRow("protocol: the update assigns its keys") << QStringLiteral("protocols");
    QTest::newRow("firm: generated update, a joined column") << QStringLiteral("firms");
}

// A column the update never writes cannot be changed on a posted row (it can on a new one),
// and after each post the row shows what the database holds.
void tst_EditIntegrity::postedRowEqualsTheDatabaseRow()
{
    QFETCH(QString, statements);
    auto master = protocols();
    master->open();
    if (statements == QLatin1String("decisions")) {
        auto detail = decisions(master.get());
        detail->open();
        const int firm = detail->fieldIndex(QStringLiteral("FIRM_ID"));
        const int lookup = detail->fieldIndex(QStringLiteral("FirmName"));
        const int comment = detail->fieldIndex(QStringLiteral("COMMENT"));
        // Row 0 is firm 1's decision. FIRM_ID is outside the SET list, so neither it nor the
        // lookup that writes it may be changed.
        QVERIFY(!detail->isFieldEditable(0, firm));
        QVERIFY(!detail->isFieldEditable(0, lookup));
        QVERIFY(detail->isFieldEditable(0, comment));
        QVERIFY_THROWS_EXCEPTION(Error, detail->setValue(firm, 3));
        QVERIFY_THROWS_EXCEPTION(Error, detail->setLookupRow(lookup, 0));
        // The refused setters leave the set in Browse instead of starting an edit.
        QCOMPARE(detail->state(), DataSetState::Browse);
        detail->setValue(comment, QStringLiteral("изменена"));
        detail->post();
        // firm_id = 1 and id = 1 picks the edited row. Every column, not only COMMENT, must match
        // what the database holds.
        compareWithDatabase(*detail, QStringLiteral("p_i"),
                            QStringLiteral("firm_id = 1 and id = 1"));
        // The update matches on every key column, so firm 2's row keeps its comment.
        QCOMPARE(otherValue(QStringLiteral("select comment from p_i where firm_id = 2")),
                 QVariant(QStringLiteral("вторая")));
        // On an inserted row the keys are written by the INSERT, so both become editable.
        detail->insert();
        QVERIFY(detail->isFieldEditable(detail->currentRow(), firm));
        QVERIFY(detail->isFieldEditable(detail->currentRow(), lookup));
        detail->cancel();
    } else if (statements == QLatin1String("protocols")) {
        // The first protocol by date is id 1. Its new key 7 is matched through OLD_ID, and the row
        // is then checked under the new key.
        master->setValue(QStringLiteral("ID"), 7);
        master->post();
        compareWithDatabase(*master, QStringLiteral("protocol"),
                            QStringLiteral("id = 7 and date_ = '2020-01-10'"));
    } else {
        auto list = firms();
        list->open();
        QVERIFY(!list->isFieldEditable(0, list->fieldIndex(QStringLiteral("PAYS"))));
        QVERIFY_THROWS_EXCEPTION(Error, list->setValue(QStringLiteral("PAYS"), 5));
        list->setValue(QStringLiteral("NAME"), QStringLiteral("Альфа плюс"));
        list->post();
        // PAYS is still 1 after the post because firm 1 has one payment; the value is a qlonglong.
        QCOMPARE(list->value(QStringLiteral("PAYS")), QVariant(qlonglong(1)));
        QCOMPARE(list->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Альфа плюс")));
        QCOMPARE(otherValue(QStringLiteral("select name from firm where id = 1")),
                 QVariant(QStringLiteral("Альфа плюс")));
    }
}

void tst_EditIntegrity::rowGoneElsewhere_data()
{
    QTest::addColumn<QString>("otherChange");
    QTest::addColumn<bool>("deleting");
    // Each change takes firm 1's row out of reach of a WHERE on the old key.
    QTest::newRow("deleted, then edited here")
        << QStringLiteral("delete from p_i where firm_id = 1") << false;
    QTest::newRow("re-keyed, then edited here")
        << QStringLiteral("update p_i set firm_id = 3 where firm_id = 1") << false;
    QTest::newRow("deleted, then deleted here")
        << QStringLiteral("delete from p_i where firm_id = 1") << true;
}

// Another user deleted or re-keyed the row: the update or delete here touches nothing, which
// is an error; the typed value stays, and re-reading brings the database's state back.
void tst_EditIntegrity::rowGoneElsewhere()
{
    QFETCH(QString, otherChange);
    QFETCH(bool, deleting);
    auto master = protocols();
    master->open();
    auto detail = decisions(master.get());
    detail->open();
    // Rows are ordered by firm_id, so the current row belongs to firm 1.
    QCOMPARE(detail->value(QStringLiteral("FIRM_ID")), QVariant(1));
    run(otherChange);
    try {
        if (deleting) {
            detail->deleteRecord();
        } else {
            detail->setValue(QStringLiteral("COMMENT"), QStringLiteral("набрано"));
            detail->post();
        }
        // Reaching this line means the change that touched no row reported no error.
        QFAIL("a change that touched no row was reported as done");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::RecordChanged);
        QCOMPARE(error.userText(),
                 QStringLiteral("Запись изменена или удалена другим пользователем. Обновите данные."));
    }
    // The failed change removes no row from the set.
    QCOMPARE(detail->rowCount(), 2);
    // A refused delete leaves the set browsing, while a refused post stays in Edit with the typed
    // comment.
    QCOMPARE(detail->state(), deleting ? DataSetState::Browse : DataSetState::Edit);
    if (!deleting)
        QCOMPARE(detail->value(QStringLiteral("COMMENT")), QVariant(QStringLiteral("набрано")));
    // Nothing typed here reached the database.
    QCOMPARE(otherValue(QStringLiteral("select count(*) from p_i where comment = 'набрано'")),
             QVariant(qlonglong(0)));

    detail->reopenLocate(); // "Перечитать данные"
    QCOMPARE(detail->state(), DataSetState::Browse);
    // After re-reading, a deleted row is gone, leaving 1 row. A re-keyed row still belongs to the
    // protocol under firm 3, keeping 2 rows.
    QCOMPARE(detail->rowCount(), otherChange.startsWith(QLatin1String("update")) ? 2 : 1);
    // In every case no row with FIRM_ID 1 is left.
    QVERIFY(!detail->locate({QStringLiteral("FIRM_ID")}, {1}));
}

// The payment of firm 1 has its amount emptied: moving the firm asks the payments to post
// first, the refusal keeps both where they were, and nothing is lost.
void tst_EditIntegrity::refusedDetailKeepsTheMaster()
{
    auto list = firms();
    list->open();
    auto pays = payments(list.get());
    pays->open();
    // The payments follow the first firm by id, firm 1.
    QCOMPARE(pays->value(QStringLiteral("FIRM_ID")), QVariant(1));
    pays->setValue(QStringLiteral("DESCR"), QStringLiteral("уточнить"));
    // Emptying COST, which metadata marks as required, makes the post fail.
    pays->setValue(QStringLiteral("COST"), QVariant());
    // Moving the master first posts the detail, and the refusal is thrown before the master moves.
    QVERIFY_THROWS_EXCEPTION(Error, list->next());
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->value(QStringLiteral("ID")), QVariant(1));
    QCOMPARE(pays->state(), DataSetState::Edit);
    QCOMPARE(pays->value(QStringLiteral("FIRM_ID")), QVariant(1));
    QCOMPARE(pays->value(QStringLiteral("DESCR")), QVariant(QStringLiteral("уточнить")));

    // The amount is entered as text and goes through the field's conversion.
    pays->setText(pays->fieldIndex(QStringLiteral("COST")), QStringLiteral("150"));
    // This time the post succeeds, the master moves to firm 2, and the payments follow it.
    list->next();
    QCOMPARE(list->value(QStringLiteral("ID")), QVariant(2));
    QCOMPARE(pays->value(QStringLiteral("FIRM_ID")), QVariant(2));
    // The description typed before the refusal is saved with firm 1's payment.
    QCOMPARE(otherValue(QStringLiteral("select descr from pay where firm_id = 1")),
             QVariant(QStringLiteral("уточнить")));
}

void tst_EditIntegrity::pendingChangeBeforeRowsGo_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("refused");
    // Each of the four operations runs once with a change that can be posted and once with a
    // refused change.
    for (const char *operation : {"condition", "reopen", "re-read", "master reopened"}) {
        QTest::addRow("%s, a change that can be posted", operation)
            << QString::fromLatin1(operation) << false;
        QTest::addRow("%s, a refused change", operation) << QString::fromLatin1(operation) << true;
    }
}

// Toggling a condition, reopening or re-reading posts a pending change first; a refused
// change is thrown and stays in edit state with the rows it belongs to.
void tst_EditIntegrity::pendingChangeBeforeRowsGo()
{
    QFETCH(QString, operation);
    QFETCH(bool, refused);
    auto list = firms();
    // The condition keeps every row, so applying it reselects the firms without changing them.
    list->addCondition(QStringLiteral("Все"), QStringLiteral("1=1"), true);
    list->open();
    auto pays = payments(list.get());
    pays->open();
    pays->setValue(QStringLiteral("DESCR"), QStringLiteral("отложено"));
    if (refused)
        pays->setValue(QStringLiteral("COST"), QVariant());
    // The first three branches act on the payments themselves; the last reapplies the master's
    // conditions, which also replaces the payments' rows.
    auto act = [&] {
        if (operation == QLatin1String("condition"))
            pays->applyConditions();
        else if (operation == QLatin1String("reopen"))
            pays->reopen();
        else if (operation == QLatin1String("re-read"))
            pays->reopenLocate();
        else
            list->applyConditions();
    };
    // On refusal the payments stay in Edit with the typed text, the firms stay open on firm 1, and
    // firm 1's payment in the database keeps a null DESCR.
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(Error, act());
        QCOMPARE(pays->state(), DataSetState::Edit);
        QCOMPARE(pays->value(QStringLiteral("DESCR")), QVariant(QStringLiteral("отложено")));
        QVERIFY(list->isActive());
        QCOMPARE(list->value(QStringLiteral("ID")), QVariant(1));
        QVERIFY(otherValue(QStringLiteral("select descr from pay where firm_id = 1")).isNull());
    } else {
        // Without a refusal, the pending change is posted before the rows are replaced, and the
        // description is found in the database.
        act();
        QCOMPARE(pays->state(), DataSetState::Browse);
        QCOMPARE(otherValue(QStringLiteral("select descr from pay where firm_id = 1")),
                 QVariant(QStringLiteral("отложено")));
    }
}

QTEST_GUILESS_MAIN(tst_EditIntegrity)
#include "tst_editintegrity.moc"
