/*
 * Exercises DataSet against the full test schema the way the register windows configure it. The
 * cases are firms with conditions, a look-up and declared fields; persons, movements and payments
 * as details of a firm; protocols and their decisions on a four-column key; and orders and phones
 * on two-column keys. init seeds every table through m_other, whose queryValue commits each
 * statement at once. It then starts the long transaction that all datasets of a test share and
 * opens the OPF list used by the look-up. Tests edit through insert/setValue/post and check the
 * result in the dataset and through m_other, which sees only committed rows.
 */
#include "TestDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Db;

// The datasets of the register windows, declared as the windows declare them, against the
// real schema.
class tst_DataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firmRegisterConditions();
    void firmInsertTakesGeneratorAndReadsBack();
    void requiredFieldKeepsTypedValues();
    void refusedPostsKeepTheRow_data();
    void refusedPostsKeepTheRow();
    void updateWritesOnlyChangedColumns();
    void updateConflictLosesNothing();
    void detailsFollowTheirMaster();
    void detailEditPostedWhenMasterMoves();
    void generatedStatementsOnTwoColumnKey();
    void ordersByFieldAndDate();
    void localSortFilterAndSum();
    void keptOrderFollowsChanges_data();
    void keptOrderFollowsChanges();
    void fetchesLazily();
    void reopenLocateKeepsTheRecord();
    void cloneWithAndWithoutKeys();
    void cancelAndDelete();
    void lookupFields();
    void protocolDecisions();
    void firmAccount();
    void calculatedFields();
    void titlesFromDescriptions();
    void refreshedAfterTheUsersRefresh_data();
    void refreshedAfterTheUsersRefresh();

private:
    std::unique_ptr<DataSet> firmDataSet();
    std::unique_ptr<DataSet> personDataSet(DataSet *master);
    // Both helpers go through m_other, so writes are committed at once and reads show only what
    // the dataset actually committed.
    void run(const QString &sql) { m_other->queryValue(sql); }
    QVariant otherValue(const QString &sql) { return m_other->queryValue(sql); }

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Database> m_other; // another user at the same time
    // The long transaction shared by every dataset in a test; started after seeding, so it reads
    // the seeded rows.
    std::unique_ptr<Transaction> m_transaction;
    // Source of the firm's OPF_Name look-up; it shares the long transaction and is open before any
    // firm dataset.
    std::unique_ptr<DataSet> m_opfList;
};

// :bf is bound by setParameter in firmDataSet. The left joins keep firms with no membership row,
// and the order is case-blind by short name. With every condition disabled, the effective select
// must equal this text.
static const char FirmSelect[] =
    "SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where "
    "firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join "
    "member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo and "
    "chv.virda=:bf order by upper(firm.shortname)";

// The seeded data behind the expected counts. Альфа (1) and Елена (3) were admitted in 2020 with a
// register number. Ёлка (2) was admitted and then expelled in 2022, and жук (4) has no decisions.
// Альфа has two people, Петров on post 1 and Иванов on post 2, and Елена has Сидоров. The payments
// are -5000 and 5000.50 for firm 1 and 100.25 for firm 3. Both generators restart at 99, so the
// next key is 100.
void tst_DataSet::init()
{
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    m_other = m_test->connect();
    const char *setup[] = {
        "insert into opf (short_name, name) values ('АО', 'Акционерное общество')",
        "insert into subject (id, name) values (77, 'Москва')",
        "insert into post (id, name) values (1, 'Директор')",
        "insert into post (id, name) values (2, 'Инженер')",
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into chv (vv, odo, virda, amount) values (100000, 200000, 'С', 5000)",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (2, '2022-01-10', 'С', 1)",
        "insert into firm (id, opf, name, shortname, inn, ogrn, city) values "
        "(1, 'ООО', 'Альфа строй', 'Альфа', 7701000001, 1027700000001, 'Москва')",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(2, 'АО', 'Ёлка', 'ёлка', 7701000002, 1027700000002)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(3, 'ООО', 'Елена', 'Елена', 7701000003, 1027700000003)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(4, 'ООО', 'Жук', 'жук', 7701000004, 1027700000004)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn, vv, odo) values "
        "(1, '2020-01-10', 'С', 1, 1, 1, 1, 100000, 200000)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn, vv, odo) values "
        "(1, '2020-01-10', 'С', 1, 2, 1, 2, 100000, 200000)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id) values "
        "(2, '2022-01-10', 'С', 1, 2, 2)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn, vv, odo) values "
        "(1, '2020-01-10', 'С', 1, 3, 1, 3, 100000, 200000)",
        "insert into person (id, f, i, o, post_id, firm_id) values (1, 'Иванов', 'Иван', 'Иванович', 2, 1)",
        "insert into person (id, f, i, o, post_id, firm_id) values (2, 'Петров', 'Пётр', 'Петрович', 1, 1)",
        "insert into person (id, f, post_id, firm_id) values (3, 'Сидоров', 1, 3)",
        "insert into pay (firm_id, paydate, kind, cost) values (1, '2024-01-01', 'членские', -5000)",
        "insert into pay (firm_id, paydate, kind, cost) values (1, '2024-01-15', 'членские', 5000.50)",
        "insert into pay (firm_id, paydate, kind, cost) values (3, '2024-01-15', 'членские', 100.25)",
        "alter sequence GEN_PERSON_ID restart with 99",
        "alter sequence GEN_FIRM_ID restart with 99",
    };
    // Statements run in order, each committed on its own, so rows that others refer to (opf, post,
    // decision, protocol, firm) come first.
    for (const char *sql : setup)
        run(QString::fromUtf8(sql));
    m_transaction = std::make_unique<Transaction>(*m_database);
    m_transaction->start();
    m_opfList = std::make_unique<DataSet>(*m_database, *m_transaction);
    m_opfList->setSelectSql(QStringLiteral("SELECT SHORT_NAME, NAME, NAME_R FROM OPF"));
    m_opfList->open();
}

void tst_DataSet::cleanup()
{
    // Released before the transaction and connections they run on.
    m_opfList.reset();
    m_transaction.reset();
    m_other.reset();
    m_database.reset();
    m_test.reset();
}

std::unique_ptr<DataSet> tst_DataSet::firmDataSet()
{
    auto firms = std::make_unique<DataSet>(*m_database, *m_transaction);
    firms->setSelectSql(QString::fromUtf8(FirmSelect));
    // The same select narrowed to one firm by its old key; after a post it reads back the values
    // the database filled in, such as ADRESS.
    firms->setRefreshSql(QString::fromUtf8(
        "SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where "
        "firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join "
        "member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo and "
        "chv.virda=:bf WHERE FIRM.ID = :OLD_ID"));
    firms->setInsertSql(QStringLiteral(
        "INSERT INTO FIRM (ID, OPF, NAME, INN, OGRN, SHORTNAME, CITY, SUBJECTID, AFFILANT, "
        "CHECKED, ADRESS) VALUES (:ID, :OPF, :NAME, :INN, :OGRN, :SHORTNAME, :CITY, :SUBJECTID, "
        ":AFFILANT, :CHECKED, :ADRESS)"));
    firms->setUpdateTable(QStringLiteral("FIRM"));
    firms->setKeyFields(QStringLiteral("ID"));
    // Updates are generated for FIRM by ID and write only the fields changed in the edit.
    firms->setUpdateChangedFieldsOnly(true);
    firms->setAutoCommit(true);
    firms->setParameter(QStringLiteral("bf"), QStringLiteral("С"));
    // insert() takes the next GEN_FIRM_ID value at once; after init restarts it at 99, the first
    // is 100.
    firms->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_FIRM_ID"),
                        GeneratorTiming::OnNewRecord);
    // Both conditions are added switched on, as the register opens.
    firms->addCondition(QStringLiteral("Члены ВИРДА"), QStringLiteral("member.rn>0"), true);
    firms->addCondition(QStringLiteral("Действующие"), QStringLiteral("state='действующий'"), true);
    FieldDeclaration opf;
    opf.name = QStringLiteral("OPF");
    opf.title = QStringLiteral("ОПФ");
    opf.required = true;
    opf.defaultValue = QStringLiteral("ООО");
    firms->declareField(opf);
    FieldDeclaration name;
    name.name = QStringLiteral("NAME");
    name.title = QStringLiteral("Название фирмы");
    name.required = true;
    firms->declareField(name);
    // INN and OGRN are required, titled by their own names.
    for (const char *number : {"INN", "OGRN"}) {
        FieldDeclaration required;
        required.name = QString::fromLatin1(number);
        required.title = QString::fromLatin1(number);
        required.required = true;
        firms->declareField(required);
    }
    FieldDeclaration checked;
    checked.name = QStringLiteral("CHECKED");
    checked.defaultValue = true;
    firms->declareField(checked);
    FieldDeclaration opfName;
    opfName.name = QStringLiteral("OPF_Name");
    opfName.title = QStringLiteral("ОПФ");
    opfName.kind = FieldKind::Text;
    opfName.size = 10;
    // Maps the firm's OPF to a SHORT_NAME in the OPF list, shows that name, and writes OPF back
    // when a name is chosen.
    opfName.lookup = {{QStringLiteral("OPF")}, m_opfList.get(), {QStringLiteral("SHORT_NAME")},
                      QStringLiteral("SHORT_NAME")};
    firms->declareField(opfName);
    // BOSS and CHVMOUNT come from the subquery and the join in FirmSelect; RN, STATE and
    // BALANS_CHV come with member.*.
    for (const char *readOnly : {"ADRESS", "BOSS", "RN", "STATE", "CHVMOUNT", "BALANS_CHV"}) {
        FieldDeclaration declaration;
        declaration.name = QString::fromLatin1(readOnly);
        declaration.readOnly = true;
        firms->declareField(declaration);
    }
    return firms;
}

std::unique_ptr<DataSet> tst_DataSet::personDataSet(DataSet *master)
{
    auto persons = std::make_unique<DataSet>(*m_database, *m_transaction);
    persons->setSelectSql(QStringLiteral("SELECT * from person where firm_id=:MAS_ID order by post_id"));
    // ID is left empty; the test expects the database to give it, and FIRM_ID to be copied from
    // the master on insert.
    persons->setInsertSql(QStringLiteral(
        "INSERT INTO PERSON (ID, F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, NRS_ID) "
        "VALUES (:ID, :F, :I, :O, :PHONE, :CELLPHONE, :POST_ID, :COMMENT, :FIRM_ID, :NRS_ID)"));
    persons->setUpdateTable(QStringLiteral("PERSON"));
    persons->setKeyFields(QStringLiteral("ID"));
    persons->setUpdateChangedFieldsOnly(true);
    persons->setAutoCommit(true);
    // :MAS_ID takes the master's ID; the detail follows each move of the master.
    persons->setMaster(master);
    return persons;
}

void tst_DataSet::firmRegisterConditions()
{
    auto firms = firmDataSet();
    firms->open();
    QCOMPARE(firms->state(), DataSetState::Browse);
    QCOMPARE(firms->rowCount(), 2); // Альфа, Елена: active members
    QCOMPARE(firms->value(QStringLiteral("SHORTNAME")), QVariant(QStringLiteral("Альфа")));

    // Condition names are matched regardless of case.
    QVERIFY(firms->findCondition(QStringLiteral("действующие")));
    firms->setConditionEnabled(QStringLiteral("ДЕЙСТВУЮЩИЕ"), false);
    // Changes to conditions take effect only when applyConditions reopens the dataset.
    firms->applyConditions();
    QCOMPARE(firms->rowCount(), 3); // the departed Ёлка comes back
    firms->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms->applyConditions();
    QCOMPARE(firms->rowCount(), 4);
    QVERIFY(firms->effectiveSelectSql() == QString::fromUtf8(FirmSelect));

    // radio groups: one member on switches the other off; clicking it again leaves both off
    DataSet pays(*m_database, *m_transaction);
    pays.setSelectSql(QStringLiteral("select * from pay"));
    // The suffix '|1' puts a condition in radio group 1; caption() drops it.
    pays.addCondition(QStringLiteral("Счета|1"), QStringLiteral("cost<0"));
    pays.addCondition(QStringLiteral("Платежи|1"), QStringLiteral("cost>0"));
    // Added switched off; the BUH$ name makes it a role condition.
    pays.addCondition(QStringLiteral("BUH$"), QStringLiteral("1=1"));
    pays.toggleCondition(QStringLiteral("Счета|1"));
    pays.toggleCondition(QStringLiteral("Платежи|1"));
    QVERIFY(!pays.findCondition(QStringLiteral("Счета|1"))->enabled);
    QVERIFY(pays.findCondition(QStringLiteral("Платежи|1"))->enabled);
    pays.applyConditions();
    // cost > 0 keeps the payments 5000.50 and 100.25 and drops the -5000 bill.
    QCOMPARE(pays.rowCount(), 2);
    pays.toggleCondition(QStringLiteral("Платежи|1"));
    QVERIFY(!pays.findCondition(QStringLiteral("Платежи|1"))->enabled);
    QCOMPARE(pays.findCondition(QStringLiteral("Платежи|1"))->caption(), QStringLiteral("Платежи"));
    QVERIFY(pays.findCondition(QStringLiteral("buh$"))->isRoleCondition());
    Condition broken{QStringLiteral("Плохое|x"), QStringLiteral("1=1")};
    // The group after '|' must be a number; 'x' throws when the group is asked for.
    QVERIFY_THROWS_EXCEPTION(Error, broken.radioGroup());
}

void tst_DataSet::firmInsertTakesGeneratorAndReadsBack()
{
    auto firms = firmDataSet();
    firms->open();
    QSignalSpy inserted(firms.get(), &DataSet::rowsInserted);
    firms->insert();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(firms->state(), DataSetState::Insert);
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(100)); // taken when the row starts
    QCOMPARE(firms->value(QStringLiteral("OPF")), QVariant(QStringLiteral("ООО")));
    // Declared defaults are set when the row starts.
    QCOMPARE(firms->value(QStringLiteral("CHECKED")), QVariant(true));
    firms->setValue(QStringLiteral("NAME"), QStringLiteral("Бета монтаж"));
    // setText parses the text into the field's numeric type.
    firms->setText(firms->fieldIndex(QStringLiteral("INN")), QStringLiteral("7701000005"));
    firms->setValue(QStringLiteral("OGRN"), QStringLiteral("1027700000005"));
    firms->setValue(QStringLiteral("SHORTNAME"), QStringLiteral("Бета"));
    firms->setValue(QStringLiteral("CITY"), QStringLiteral("Москва"));
    firms->setValue(QStringLiteral("SUBJECTID"), 77);
    QVERIFY(firms->isModified());
    firms->post();
    QCOMPARE(firms->state(), DataSetState::Browse);
    // read back: the address the database built
    QCOMPARE(firms->value(QStringLiteral("ADRESS")), QVariant(QStringLiteral("Москва, Москва")));
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(100));
    // committed at once: another user sees it
    QCOMPARE(otherValue(QStringLiteral("select name from firm where id = 100")),
             QVariant(QStringLiteral("Бета монтаж")));
    // Auto-commit keeps the long transaction active after committing.
    QVERIFY(m_transaction->isActive());
}

void tst_DataSet::requiredFieldKeepsTypedValues()
{
    auto firms = firmDataSet();
    firms->open();
    firms->insert();
    firms->setValue(QStringLiteral("INN"), QStringLiteral("7701000006"));
    firms->setValue(QStringLiteral("SHORTNAME"), QStringLiteral("Без имени"));
    try {
        firms->post();
        QFAIL("a firm without a name was posted");
    } catch (const Error &error) {
        // The message names the field by its declared title.
        QCOMPARE(error.userText(), QStringLiteral("Поле «Название фирмы» должно быть заполнено."));
    }
    QCOMPARE(firms->state(), DataSetState::Insert);
    // INN was given as text and is held as qlonglong.
    QCOMPARE(firms->value(QStringLiteral("INN")), QVariant(qlonglong(7701000006LL)));
    QCOMPARE(firms->value(QStringLiteral("SHORTNAME")), QVariant(QStringLiteral("Без имени")));
    // Still the four seeded firms: nothing reached the table.
    QCOMPARE(otherValue(QStringLiteral("select count(*) from firm")), QVariant(qlonglong(4)));

    // an empty text counts as empty
    firms->setValue(QStringLiteral("NAME"), QString(QLatin1String("")));
    QVERIFY(!firms->value(QStringLiteral("NAME")).isValid());
    // The empty NAME is still missing, so the post is refused again.
    QVERIFY_THROWS_EXCEPTION(Error, firms->post());
    // a bad typed value leaves the field as it was
    QVERIFY_THROWS_EXCEPTION(Error, firms->setText(firms->fieldIndex(QStringLiteral("INN")),
                                                   QStringLiteral("77О1")));
    QCOMPARE(firms->value(QStringLiteral("INN")), QVariant(qlonglong(7701000006LL)));
}

void tst_DataSet::refusedPostsKeepTheRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // No post has id 99; person id 1 already exists.
    QTest::newRow("foreign key") << "POST_ID" << QVariant(99) << int(ErrorKind::ForeignKey)
                                 << "Запись ссылается на данные, которых нет в базе";
    QTest::newRow("unique key") << "ID" << QVariant(1) << int(ErrorKind::UniqueKey)
                                << "Такая запись уже есть";
}

void tst_DataSet::refusedPostsKeepTheRow()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    auto firms = firmDataSet();
    firms->open();
    auto persons = personDataSet(firms.get());
    persons->open();
    // an earlier change, committed
    persons->setValue(QStringLiteral("COMMENT"), QStringLiteral("ранее"));
    persons->post();

    persons->insert();
    persons->setValue(QStringLiteral("F"), QStringLiteral("Кузнецов"));
    persons->setValue(field, value);
    try {
        persons->post();
        QFAIL("posted");
    } catch (const Error &error) {
        QCOMPARE(int(error.kind()), kind);
        QVERIFY2(error.userText().contains(text), qPrintable(error.userText()));
        QVERIFY2(error.userText().contains(error.serverMessage()), "keeps the server's text");
    }
    // The refused row stays in Insert with the typed surname, ready to be corrected.
    QCOMPARE(persons->state(), DataSetState::Insert);
    QCOMPARE(persons->value(QStringLiteral("F")), QVariant(QStringLiteral("Кузнецов")));
    // The earlier post stays committed, and the refused one left nothing.
    QCOMPARE(otherValue(QStringLiteral("select count(*) from person where comment = 'ранее'")),
             QVariant(qlonglong(1)));
    QCOMPARE(otherValue(QStringLiteral("select count(*) from person where f = 'Кузнецов'")),
             QVariant(qlonglong(0)));
}

void tst_DataSet::updateWritesOnlyChangedColumns()
{
    auto firms = firmDataSet();
    firms->open();
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(1));
    // someone else changes another column of the same firm meanwhile
    run(QStringLiteral("update firm set city = 'Тверь' where id = 1"));
    firms->setValue(QStringLiteral("NAME"), QStringLiteral("Альфа строй плюс"));
    // Only NAME is marked changed, so the update leaves CITY out and the other user's Тверь
    // survives.
    QVERIFY(firms->isFieldModified(firms->fieldIndex(QStringLiteral("NAME"))));
    QVERIFY(!firms->isFieldModified(firms->fieldIndex(QStringLiteral("CITY"))));
    firms->post();
    QCOMPARE(otherValue(QStringLiteral("select name || ' / ' || city from firm where id = 1")),
             QVariant(QStringLiteral("Альфа строй плюс / Тверь")));
    // the refresh shows the other user's change too
    QCOMPARE(firms->value(QStringLiteral("CITY")), QVariant(QStringLiteral("Тверь")));
    // The refresh also recomputes BOSS: the person with the lowest post_id, Петров on post 1.
    QCOMPARE(firms->value(QStringLiteral("BOSS")), QVariant(QStringLiteral("Петров Пётр Петрович")));

    // a value changed and typed back leaves nothing to write: the post ends the edit without
    // a word and shows the row as the database holds it
    run(QStringLiteral("update firm set city = 'Орёл' where id = 1"));
    // Тверь → Москва → Тверь ends at the value read. isModified() still reports the edit, but no
    // column differs, so post() writes nothing and its refresh brings the other user's Орёл.
    firms->setValue(QStringLiteral("CITY"), QStringLiteral("Москва"));
    firms->setValue(QStringLiteral("CITY"), QStringLiteral("Тверь"));
    QVERIFY(firms->isModified());
    firms->post();
    QCOMPARE(firms->state(), DataSetState::Browse);
    QCOMPARE(otherValue(QStringLiteral("select city from firm where id = 1")),
             QVariant(QStringLiteral("Орёл")));
    QCOMPARE(firms->value(QStringLiteral("CITY")), QVariant(QStringLiteral("Орёл")));
}

void tst_DataSet::updateConflictLosesNothing()
{
    auto firms = firmDataSet();
    firms->open();
    firms->setValue(QStringLiteral("NAME"), QStringLiteral("Моё название"));

    Transaction otherTransaction(*m_other);
    Query otherUpdate(otherTransaction);
    // The other connection updates firm 1 in a transaction it leaves open, holding the row.
    otherUpdate.setSql(QStringLiteral("update firm set name = 'Чужое' where id = 1"));
    otherUpdate.execute();
    try {
        // The default transaction does not wait for locks, so the post fails at once.
        firms->post();
        QFAIL("posted over a row another user is changing");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::LockConflict);
        QVERIFY(error.userText().contains(QStringLiteral("другой пользователь")));
    }
    // The refused edit keeps the typed name.
    QCOMPARE(firms->state(), DataSetState::Edit);
    QCOMPARE(firms->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Моё название")));
    otherTransaction.rollback();
    // Once the other transaction rolls back, the same post goes through.
    firms->post();
    QCOMPARE(otherValue(QStringLiteral("select name from firm where id = 1")),
             QVariant(QStringLiteral("Моё название")));
}

void tst_DataSet::detailsFollowTheirMaster()
{
    auto firms = firmDataSet();
    firms->open();
    auto persons = personDataSet(firms.get());
    persons->open();
    DataSet movement(*m_database, *m_transaction);
    // :id is bound from the master's ID by name alone, without the MAS_ prefix.
    movement.setSelectSql(QStringLiteral("select * from p_i where firm_id=:id"));
    movement.setMaster(firms.get());
    movement.open();

    QCOMPARE(persons->rowCount(), 2);
    QCOMPARE(persons->value(QStringLiteral("F")), QVariant(QStringLiteral("Петров"))); // post 1
    QCOMPARE(movement.rowCount(), 1);
    firms->next(); // Елена
    QCOMPARE(persons->rowCount(), 1);
    QCOMPARE(persons->value(QStringLiteral("F")), QVariant(QStringLiteral("Сидоров")));
    // After the move every detail shows Елена's rows.
    QCOMPARE(movement.value(QStringLiteral("FIRM_ID")), QVariant(3));

    // a new person takes the firm; the database gives the key and it shows at once
    persons->insert();
    // The new detail row copies the master's ID into FIRM_ID.
    QCOMPARE(persons->value(QStringLiteral("FIRM_ID")), QVariant(3));
    persons->setValue(QStringLiteral("F"), QStringLiteral("Новиков"));
    persons->setValue(QStringLiteral("POST_ID"), 2);
    persons->post();
    // The database gives the empty ID: GEN_PERSON_ID restarted at 99 gives 100, and the refresh
    // shows it.
    QCOMPARE(persons->value(QStringLiteral("ID")), QVariant(100));
    QCOMPARE(otherValue(QStringLiteral("select firm_id from person where id = 100")), QVariant(3));

    // the detail stays open with no rows while the master has none
    firms->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    // A condition that matches nothing empties the master.
    firms->addCondition(QStringLiteral("Никто"), QStringLiteral("1=0"), true);
    firms->applyConditions();
    QVERIFY(firms->isEmpty());
    QVERIFY(persons->isActive());
    QVERIFY(persons->isEmpty());
    persons->insert();
    // With no master row there is no ID to copy, so FIRM_ID stays empty.
    QVERIFY(!persons->value(QStringLiteral("FIRM_ID")).isValid());
    persons->cancel();
}

void tst_DataSet::detailEditPostedWhenMasterMoves()
{
    auto firms = firmDataSet();
    firms->open();
    auto persons = personDataSet(firms.get());
    persons->open();
    persons->setValue(QStringLiteral("COMMENT"), QStringLiteral("перезвонить"));
    // Moving the master posts the detail's pending edit before the detail follows; auto-commit
    // makes it visible to m_other.
    firms->next();
    QCOMPARE(otherValue(QStringLiteral("select comment from person where id = 2")),
             QVariant(QStringLiteral("перезвонить")));
    QCOMPARE(persons->state(), DataSetState::Browse);
    QCOMPARE(persons->value(QStringLiteral("F")), QVariant(QStringLiteral("Сидоров")));
}

void tst_DataSet::generatedStatementsOnTwoColumnKey()
{
    run(QStringLiteral("insert into phone (firm_id, numer, comment) values (1, '111', 'офис')"));
    run(QStringLiteral("insert into phone (firm_id, numer, comment) values (1, '222', 'склад')"));
    // list() joins the primary-key columns with ';', the separator setKeyFields splits on.
    const QVariant keys = m_database->queryValue(QStringLiteral(
        "select list(trim(RDB$FIELD_NAME),';') from rdb$index_segments where RDB$INDEX_NAME = "
        "( select RDB$INDEX_NAME from RDB$RELATION_CONSTRAINTS where rdb$relation_name = "
        "'PHONE' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY')"));
    DataSet phones(*m_database, *m_transaction);
    phones.setSelectSql(QStringLiteral("select * from PHONE order by 1"));
    phones.setUpdateTable(QStringLiteral("PHONE"));
    phones.setKeyFields(keys.toString());
    phones.setUpdateChangedFieldsOnly(true);
    phones.setAutoCommit(true);
    phones.open();
    QCOMPARE(phones.keyFields(), (QStringList{"FIRM_ID", "NUMER"}));
    QVERIFY(phones.locate({QStringLiteral("NUMER")}, {QStringLiteral("222")}));

    // a changed number updates the row found by the old number
    run(QStringLiteral("update phone set comment = 'склад 2' where numer = '222'"));
    // NUMER is part of the key. The update finds the row by its old value 222 and writes only
    // NUMER, so the other user's 'склад 2' stays.
    phones.setValue(QStringLiteral("NUMER"), QStringLiteral("333"));
    phones.post();
    QCOMPARE(otherValue(QStringLiteral("select comment from phone where numer = '333'")),
             QVariant(QStringLiteral("склад 2")));
    QCOMPARE(otherValue(QStringLiteral("select count(*) from phone where numer = '222'")),
             QVariant(qlonglong(0)));

    // The appended row is written by a generated insert.
    phones.append();
    phones.setValue(QStringLiteral("FIRM_ID"), 3);
    phones.setValue(QStringLiteral("NUMER"), QStringLiteral("444"));
    phones.post();
    QCOMPARE(otherValue(QStringLiteral("select firm_id from phone where numer = '444'")), QVariant(3));

    QVERIFY(phones.locate({QStringLiteral("FIRM_ID"), QStringLiteral("NUMER")},
                          {1, QStringLiteral("111")}));
    phones.deleteRecord();
    // 111 and 222, then 222 became 333, 444 was added and 111 was deleted: two rows remain.
    QCOMPARE(otherValue(QStringLiteral("select count(*) from phone")), QVariant(qlonglong(2)));
    QCOMPARE(phones.rowCount(), 2);
}

void tst_DataSet::ordersByFieldAndDate()
{
    DataSet orders(*m_database, *m_transaction);
    orders.setSelectSql(QStringLiteral("select * from ord order by date_ desc"));
    orders.setInsertSql(QStringLiteral(
        "INSERT INTO ORD( BF, ID, Y, DATE_, START_DATE, STOP_DATE ) VALUES( :BF, :ID, :Y, "
        ":DATE_, :START_DATE, :STOP_DATE )"));
    // The hand-written statements find the row by the old BF and DATE_ values, the key set below.
    orders.setUpdateSql(QStringLiteral(
        "UPDATE ORD SET BF = :BF, ID = :ID, Y = :Y, DATE_ = :DATE_, START_DATE = :START_DATE, "
        "STOP_DATE = :STOP_DATE WHERE BF = :OLD_BF and DATE_ = :OLD_DATE_"));
    orders.setDeleteSql(QStringLiteral("DELETE FROM ORD WHERE BF = :OLD_BF and DATE_ = :OLD_DATE_"));
    orders.setRefreshSql(QStringLiteral(
        "select * from ord WHERE ORD.BF = :OLD_BF and ORD.DATE_ = :OLD_DATE_"));
    orders.setKeyFields(QStringLiteral("BF;DATE_"));
    // GEN_ORD_ID is not restarted in init; the test expects it to give 1.
    orders.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_ORD_ID"), GeneratorTiming::OnNewRecord);
    orders.setAutoCommit(true);
    FieldDeclaration bf;
    bf.name = QStringLiteral("BF");
    bf.defaultValue = QStringLiteral("С");
    orders.declareField(bf);
    FieldDeclaration date;
    date.name = QStringLiteral("DATE_");
    // insert() fills DATE_ with today's date.
    date.defaultToday = true;
    orders.declareField(date);
    orders.open();
    orders.insert();
    QCOMPARE(orders.value(QStringLiteral("DATE_")), QVariant(QDate::currentDate()));
    QCOMPARE(orders.value(QStringLiteral("ID")), QVariant(1));
    orders.setValue(QStringLiteral("Y"), 2024);
    // Dates are typed as day.month.year.
    orders.setText(orders.fieldIndex(QStringLiteral("DATE_")), QStringLiteral("01.02.2024"));
    orders.post();
    // DATE_ is part of the key, so the update finds the row by its old date, 2024-02-01.
    // 29.02.2024 is a valid leap day.
    orders.setText(orders.fieldIndex(QStringLiteral("DATE_")), QStringLiteral("02.02.2024"));
    orders.setText(orders.fieldIndex(QStringLiteral("STOP_DATE")), QStringLiteral("29.02.2024"));
    orders.post();
    QCOMPARE(otherValue(QStringLiteral("select stop_date from ord where date_ = '2024-02-02'")),
             QVariant(QDate(2024, 2, 29)));
    // Still one order: the second post updated the first row and inserted nothing.
    QCOMPARE(otherValue(QStringLiteral("select count(*) from ord")), QVariant(qlonglong(1)));
    orders.deleteRecord();
    QCOMPARE(otherValue(QStringLiteral("select count(*) from ord")), QVariant(qlonglong(0)));
}

void tst_DataSet::localSortFilterAndSum()
{
    auto firms = firmDataSet();
    // Switched off before open, so the first open already shows all four firms.
    firms->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->open();
    const int shortName = firms->fieldIndex(QStringLiteral("SHORTNAME"));
    const int balance = firms->fieldIndex(QStringLiteral("BALANS_CHV"));
    auto names = [&] {
        QStringList list;
        for (int row = 0; row < firms->rowCount(); ++row)
            list.append(firms->value(row, shortName).toString());
        return list;
    };
    // Russian order, case-blind, "ё" with "е"
    firms->sortLocal({{shortName, true}});
    // Елена comes before ёлка because е and ё compare equal and е < к in the third letter.
    QCOMPARE(names(), (QStringList{"Альфа", "Елена", "ёлка", "жук"}));
    firms->sortLocal({{shortName, false}});
    QCOMPARE(names(), (QStringList{"жук", "ёлка", "Елена", "Альфа"}));
    // money, NULL first, then by name for equal amounts
    firms->sortLocal({{balance, true}, {shortName, true}});
    QCOMPARE(names(), (QStringList{"жук", "ёлка", "Альфа", "Елена"}));
    // Альфа's balance is its two payments, -5000 + 5000.50.
    QCOMPARE(firms->value(2, balance).value<Decimal>(), Decimal(50, 2));
    QCOMPARE(firms->currentRow(), 2); // the current record stays current: Альфа

    // The sum skips empty values and returns a Decimal.
    const QVariant total = firms->sum(balance);
    QCOMPARE(total.value<Decimal>(), Decimal(10075, 2)); // 0.50 + 100.25

    // The filter gets an index into the underlying rows, so it reads them with sourceValue, not
    // value().
    firms->setLocalFilter([shortName](const DataSet &data, int source) {
        return data.sourceValue(source, shortName).toString().contains(QStringLiteral("л"));
    });
    // жук is dropped, and the rest keep the balance-then-name order.
    QCOMPARE(names(), (QStringList{"ёлка", "Альфа", "Елена"}));
    QCOMPARE(firms->sum(balance).value<Decimal>(), Decimal(10075, 2));
    // An empty function removes the filter.
    firms->setLocalFilter({});
    QCOMPARE(firms->rowCount(), 4);
}

void tst_DataSet::keptOrderFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    // After the sort Альфа heads the list. Renamed Яблоко it moves last, read back as Берёза it
    // stays first, deleted it leaves three names, and a new Вега falls between Альфа and Елена.
    QTest::newRow("a posted edit") << "post" << QStringList{"Елена", "ёлка", "жук", "Яблоко"};
    QTest::newRow("a row read again") << "refresh" << QStringList{"Берёза", "Елена", "ёлка", "жук"};
    QTest::newRow("a deleted row") << "delete" << QStringList{"Елена", "ёлка", "жук"};
    QTest::newRow("a posted new row")
        << "insert" << QStringList{"Альфа", "Вега", "Елена", "ёлка", "жук"};
}

// A sorted view is filtered from the order kept since the sort; every change of the rows
// must be seen by the next filter, not only by the next sort.
void tst_DataSet::keptOrderFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    auto firms = firmDataSet();
    firms->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->open();
    const int shortName = firms->fieldIndex(QStringLiteral("SHORTNAME"));
    firms->sortLocal({{shortName, true}});
    // A filter that passes every row, so the view is rebuilt from the order kept since the sort.
    firms->setLocalFilter([](const DataSet &, int) { return true; });
    QCOMPARE(firms->value(0, shortName).toString(), QStringLiteral("Альфа"));
    firms->setCurrentRow(0);
    if (change == QLatin1String("post")) {
        firms->setValue(shortName, QStringLiteral("Яблоко"));
        firms->post();
    } else if (change == QLatin1String("refresh")) {
        run(QStringLiteral("update firm set shortname = 'Берёза' where id = 1"));
        firms->refreshRecord();
    } else if (change == QLatin1String("delete")) {
        // Firm 1's people, payments and decisions go first; a firm still referred to is refused,
        // as cancelAndDelete shows.
        run(QStringLiteral("delete from person where firm_id = 1"));
        run(QStringLiteral("delete from pay where firm_id = 1"));
        run(QStringLiteral("delete from p_i where firm_id = 1"));
        firms->deleteRecord();
    } else {
        // NAME, INN and OGRN are required; OPF takes its default.
        firms->append();
        firms->setValue(QStringLiteral("NAME"), QStringLiteral("Вега"));
        firms->setValue(QStringLiteral("SHORTNAME"), QStringLiteral("Вега"));
        firms->setValue(QStringLiteral("INN"), qlonglong(7701000099));
        firms->setValue(QStringLiteral("OGRN"), qlonglong(1027700000099));
        firms->post();
    }
    // a filter keystroke: the same sort over the changed rows
    firms->setLocalFilter([](const DataSet &, int) { return true; });
    QStringList names;
    for (int row = 0; row < firms->rowCount(); ++row)
        names.append(firms->value(row, shortName).toString());
    QCOMPARE(names, expected);
}

void tst_DataSet::fetchesLazily()
{
    for (int i = 0; i < 7; ++i) {
        // Seven new people plus the three seeded make ten rows.
        run(QStringLiteral("insert into person (f, firm_id) values ('Лицо %1', 4)").arg(i));
    }
    DataSet persons(*m_database, *m_transaction);
    persons.setSelectSql(QStringLiteral("select * from person order by id"));
    // Each fetch reads at most three rows.
    persons.setPageSize(3);
    persons.open();
    QCOMPARE(persons.rowCount(), 3);
    QVERIFY(!persons.isAllFetched());
    QSignalSpy inserted(&persons, &DataSet::rowsInserted);
    QVERIFY(persons.fetchMore());
    QCOMPARE(persons.rowCount(), 6);
    QCOMPARE(inserted.count(), 1);
    // The signal reports the new rows, 3 to 5.
    QCOMPARE(inserted.first().at(0).toInt(), 3);
    QCOMPARE(inserted.first().at(1).toInt(), 5);
    // looking for a row not yet fetched fetches on
    QVERIFY(persons.locate({QStringLiteral("F")}, {QStringLiteral("Лицо 6")}));
    // recNo counts from 1. The new people get ids from 100 on, after the seeded 1–3, so 'Лицо 6'
    // is the tenth row.
    QCOMPARE(persons.recNo(), 10);
    // Looking for a row that is not there fetches to the end.
    QVERIFY(!persons.locate({QStringLiteral("F")}, {QStringLiteral("Никто")}));
    QVERIFY(persons.isAllFetched());
    QCOMPARE(persons.rowCount(), 10);
}

void tst_DataSet::reopenLocateKeepsTheRecord()
{
    auto firms = firmDataSet();
    firms->open();
    firms->next();
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(3));
    run(QStringLiteral("update firm set shortname = 'Аа' where id = 3"));
    // Reopens and returns to the same key, wherever the new order puts it.
    firms->reopenLocate();
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(3));
    QCOMPARE(firms->currentRow(), 0); // now first by name
}

void tst_DataSet::cloneWithAndWithoutKeys()
{
    auto firms = firmDataSet();
    firms->open();
    firms->cloneCurrent();
    QCOMPARE(firms->state(), DataSetState::Insert);
    QCOMPARE(firms->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Альфа строй")));
    // The copy keeps every field, including the key, so this post must fail.
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(1)); // copied with its key
    try {
        firms->post();
        QFAIL("a copy with the same key was posted");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::UniqueKey);
    }
    QCOMPARE(firms->state(), DataSetState::Insert);
    // Drops the copied key, and the generator gives a new one.
    firms->clearKeyFields();
    QCOMPARE(firms->value(QStringLiteral("ID")), QVariant(101)); // a new key from the generator
    // A new INN is set before posting the copy.
    firms->setValue(QStringLiteral("INN"), QStringLiteral("7701000009"));
    firms->post();
    QCOMPARE(otherValue(QStringLiteral("select count(*) from firm where name = 'Альфа строй'")),
             QVariant(qlonglong(2)));
}

void tst_DataSet::cancelAndDelete()
{
    auto firms = firmDataSet();
    firms->open();
    const int rows = firms->rowCount();
    firms->insert();
    // The inserted row is counted at once, before any post.
    QCOMPARE(firms->rowCount(), rows + 1);
    firms->cancel();
    QCOMPARE(firms->rowCount(), rows);
    QCOMPARE(firms->state(), DataSetState::Browse);

    // setValue on the browsed row starts an edit; cancel() restores the value read.
    firms->setValue(QStringLiteral("NAME"), QStringLiteral("Не сохранять"));
    firms->cancel();
    QCOMPARE(firms->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Альфа строй")));

    // a firm with people cannot go; the row stays
    try {
        firms->deleteRecord();
        QFAIL("deleted a firm with people");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), ErrorKind::ForeignKey);
    }
    QCOMPARE(firms->rowCount(), rows);
    // A firm with no people, which no condition shows until both are switched off.
    run(QStringLiteral("insert into firm (id, opf, name, shortname, inn, ogrn) values (9, 'ООО', "
                       "'Пустая', 'А', 1, 1)"));
    firms->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->applyConditions();
    QVERIFY(firms->locate({QStringLiteral("ID")}, {9}));
    QSignalSpy removed(firms.get(), &DataSet::rowsRemoved);
    firms->deleteRecord();
    // A successful delete removes the row and emits rowsRemoved once.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(otherValue(QStringLiteral("select count(*) from firm where id = 9")), QVariant(qlonglong(0)));
}

void tst_DataSet::lookupFields()
{
    auto firms = firmDataSet();
    firms->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->open();
    // Field names match regardless of case; OPF_Name was declared in mixed case.
    const int lookup = firms->fieldIndex(QStringLiteral("OPF_NAME"));
    QCOMPARE(firms->field(lookup).role, Field::Role::Lookup);
    QCOMPARE(firms->value(0, lookup), QVariant(QStringLiteral("ООО")));
    QVERIFY(firms->locate({QStringLiteral("ID")}, {2}));
    QCOMPARE(firms->value(firms->currentRow(), lookup), QVariant(QStringLiteral("АО")));
    // choosing in the look-up writes the key field
    firms->setValue(lookup, QStringLiteral("ООО"));
    QCOMPARE(firms->value(QStringLiteral("OPF")), QVariant(QStringLiteral("ООО")));
    // A value not found in the OPF list is refused.
    QVERIFY_THROWS_EXCEPTION(Error, firms->setValue(lookup, QStringLiteral("ИП")));
    firms->post();
    QCOMPARE(otherValue(QStringLiteral("select opf from firm where id = 2")),
             QVariant(QStringLiteral("ООО")));
    // a required look-up with nothing chosen is refused by its title
    firms->setValue(lookup, QVariant());
    QVERIFY_THROWS_EXCEPTION(Error, firms->post());
    firms->cancel();
}

void tst_DataSet::protocolDecisions()
{
    DataSet protocols(*m_database, *m_transaction);
    protocols.setSelectSql(QStringLiteral("select * from protocol order by date_ desc"));
    // The four key columns are what the decisions bind as their MAS_ parameters.
    protocols.setKeyFields(QStringLiteral("ID;DATE_;BUSINESS;KIND"));
    protocols.setAutoCommit(true);
    protocols.open();
    QCOMPARE(protocols.value(QStringLiteral("ID")), QVariant(2)); // newest first

    DataSet decisions(*m_database, *m_transaction);
    decisions.setSelectSql(QStringLiteral(
        "select * from p_i where  ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
        "and kind=:MAS_KIND"));
    decisions.setInsertSql(QStringLiteral(
        "INSERT INTO P_I( ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, NEWVIRDA, CF2NEWVIRDA, "
        "CF4, CF14, RN, VV, ODO, NUCLEAR, DANGER, INSURE_DATE, INSURE_SUM, TIMING, COMMENT ) "
        "VALUES( :ID, :DATE_, :BUSINESS, :KIND, :FIRM_ID, :DECISION_ID, :NEWVIRDA, :CF2NEWVIRDA, "
        ":CF4, :CF14, :RN, :VV, :ODO, :NUCLEAR, :DANGER, :INSURE_DATE, :INSURE_SUM, :TIMING, "
        ":COMMENT )"));
    // The update and refresh find a decision by five columns, including FIRM_ID.
    decisions.setUpdateSql(QStringLiteral(
        "UPDATE P_I SET DECISION_ID = :DECISION_ID, NEWVIRDA = :NEWVIRDA, CF2NEWVIRDA = "
        ":CF2NEWVIRDA, CF4 = :CF4, CF14 = :CF14, RN = :RN, VV = :VV, ODO = :ODO, NUCLEAR = "
        ":NUCLEAR, DANGER = :DANGER, INSURE_DATE = :INSURE_DATE, INSURE_SUM = :INSURE_SUM, "
        "TIMING = :TIMING, COMMENT = :COMMENT WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and "
        "BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"));
    decisions.setRefreshSql(QStringLiteral(
        "select * from p_i where(   ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
        "and kind=:MAS_KIND ) and (     P_I.ID = :OLD_ID and P_I.DATE_ = :OLD_DATE_ and "
        "P_I.BUSINESS = :OLD_BUSINESS and P_I.KIND = :OLD_KIND and P_I.FIRM_ID = :OLD_FIRM_ID )"));
    decisions.setAutoCommit(true);
    decisions.setMaster(&protocols);
    decisions.open();
    QCOMPARE(decisions.rowCount(), 1); // the expulsion of Ёлка

    // a new decision takes the protocol's key from the master
    decisions.insert();
    // The insert copies all four key values from the current protocol.
    QCOMPARE(decisions.value(QStringLiteral("ID")), QVariant(2));
    QCOMPARE(decisions.value(QStringLiteral("DATE_")), QVariant(QDate(2022, 1, 10)));
    QCOMPARE(decisions.value(QStringLiteral("BUSINESS")), QVariant(QStringLiteral("С")));
    QCOMPARE(decisions.value(QStringLiteral("KIND")), QVariant(1));
    decisions.setValue(QStringLiteral("FIRM_ID"), 4);
    decisions.setValue(QStringLiteral("DECISION_ID"), 1);
    decisions.setValue(QStringLiteral("RN"), 4);
    decisions.setValue(QStringLiteral("NUCLEAR"), true);
    decisions.post();
    // The second post updates the row the first one inserted.
    decisions.setValue(QStringLiteral("COMMENT"), QStringLiteral("принята"));
    decisions.post();
    QCOMPARE(otherValue(QStringLiteral("select comment from p_i where firm_id = 4")),
             QVariant(QStringLiteral("принята")));
    // The admission decision with a register number makes firm 4 a current member.
    QCOMPARE(otherValue(QStringLiteral("select state from member(4)")),
             QVariant(QStringLiteral("действующий")));
    protocols.next();
    // The 2020 protocol holds the decisions for firms 1, 2 and 3.
    QCOMPARE(decisions.rowCount(), 3);
}

// A table column no declaration titles takes its description; the descriptions of a table are
// read once per connection, so a change shows on the next connection only.
void tst_DataSet::titlesFromDescriptions()
{
    // PKIND.ID loses its description, so KIND_ID, which comes from it, has none to take.
    run(QStringLiteral("comment on column PKIND.ID is null"));
    const auto titles = [](Database &database, Transaction &transaction, bool on) {
        DataSet kinds(database, transaction);
        kinds.setSelectSql(QStringLiteral(
            "select d.id, d.name, d.effect, k.id as kind_id, 1 + 1 as two from decision d "
            "join pkind k on k.id = d.id"));
        kinds.setTitlesFromDescriptions(on);
        FieldDeclaration declared;
        declared.name = QStringLiteral("NAME");
        declared.title = QStringLiteral("Своё");
        kinds.declareField(declared);
        kinds.open();
        QStringList result;
        for (int field = 0; field < kinds.fieldCount(); ++field)
            result.append(kinds.field(field).displayLabel());
        return result;
    };
    // ID and EFFECT take DECISION's descriptions, the declared title wins for NAME, and KIND_ID
    // and the expression TWO keep their names.
    QCOMPARE(titles(*m_database, *m_transaction, true),
             QStringList({"Код", "Своё",
                          "Действие - 0 меняет данные фирмы, 1 прием, 2 исключение или выход, "
                          "3 переход в другую СРО",
                          "KIND_ID", "TWO"}));
    // With descriptions off every undeclared column shows its own name.
    QCOMPARE(titles(*m_database, *m_transaction, false),
             QStringList({"ID", "Своё", "EFFECT", "KIND_ID", "TWO"}));

    run(QStringLiteral("comment on column DECISION.ID is 'Номер решения'"));
    // The new description is not seen on the connection that already read this table's
    // descriptions.
    QCOMPARE(titles(*m_database, *m_transaction, true).first(), QStringLiteral("Код"));
    auto later = m_test->connect();
    Transaction laterTransaction(*later);
    laterTransaction.start();
    QCOMPARE(titles(*later, laterTransaction, true).first(), QStringLiteral("Номер решения"));
    laterTransaction.rollback();
}

void tst_DataSet::firmAccount()
{
    auto firms = firmDataSet();
    firms->open();
    DataSet pays(*m_database, *m_transaction);
    pays.setSelectSql(QStringLiteral("SELECT * FROM PAY where firm_id=:MAS_ID order by kind, paydate desc"));
    pays.setRefreshSql(QStringLiteral(
        "SELECT * FROM PAY where(  firm_id=:MAS_ID ) and (     PAY.ID = :OLD_ID )"));
    pays.setUpdateTable(QStringLiteral("PAY"));
    pays.setKeyFields(QStringLiteral("ID"));
    // NOT NULL columns such as COST become required without a declaration.
    pays.setRequiredFromMetadata(true);
    pays.setAutoCommit(true);
    // The ID is taken only when posting, so a refused post uses no key.
    pays.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_PAY_ID"), GeneratorTiming::BeforePost);
    pays.addCondition(QStringLiteral("На сегодня"), QStringLiteral("paydate<=current_date"), true);
    FieldDeclaration date;
    date.name = QStringLiteral("PAYDATE");
    date.defaultToday = true;
    pays.declareField(date);
    FieldDeclaration kind;
    kind.name = QStringLiteral("KIND");
    kind.defaultValue = QStringLiteral("членские");
    pays.declareField(kind);
    pays.setMaster(firms.get());
    // applyConditions opens the detail with the condition on and bound to firm 1.
    pays.applyConditions();
    QCOMPARE(pays.rowCount(), 2);
    QVERIFY(pays.field(pays.fieldIndex(QStringLiteral("COST"))).required);

    pays.insert();
    QVERIFY(!pays.value(QStringLiteral("ID")).isValid()); // taken just before the post
    QCOMPARE(pays.value(QStringLiteral("FIRM_ID")), QVariant(1));
    QVERIFY_THROWS_EXCEPTION(Error, pays.post()); // no amount yet
    // A space groups thousands and a comma marks decimals: 1200.75.
    pays.setText(pays.fieldIndex(QStringLiteral("COST")), QStringLiteral("1 200,75"));
    pays.post();
    QVERIFY(pays.value(QStringLiteral("ID")).toInt() > 0);
    // Y was filled by the database and read back.
    QCOMPARE(pays.value(QStringLiteral("Y")), QVariant(QDate::currentDate().year()));
    // -5000 + 5000.50 + 1200.75 = 1201.25.
    QCOMPARE(otherValue(QStringLiteral("select sum(cost) from pay where firm_id = 1")).value<Decimal>(),
             Decimal(120125, 2));

    // a bill dated ahead stays hidden under the condition
    pays.insert();
    pays.setValue(QStringLiteral("PAYDATE"), QDate::currentDate().addMonths(2));
    pays.setValue(QStringLiteral("COST"), QStringLiteral("-5000"));
    pays.post();
    // The bill dated ahead is filtered out: the count stays 3 until the condition is switched off.
    pays.reopen();
    QCOMPARE(pays.rowCount(), 3);
    pays.setConditionEnabled(QStringLiteral("На сегодня"), false);
    pays.applyConditions();
    QCOMPARE(pays.rowCount(), 4);
}

void tst_DataSet::calculatedFields()
{
    auto firms = firmDataSet();
    FieldDeclaration days;
    days.name = QStringLiteral("InsureDays");
    days.kind = FieldKind::Integer;
    // Days until a year after the insurance date, or empty when there is none.
    days.calculate = [](const DataSet &data, int row) -> QVariant {
        const QVariant insured = data.value(row, data.fieldIndex(QStringLiteral("INSURE_DATE")));
        if (!insured.isValid())
            return QVariant();
        return int(QDate::currentDate().daysTo(insured.toDate().addYears(1)));
    };
    firms->declareField(days);
    FieldDeclaration label;
    label.name = QStringLiteral("Label");
    label.calculate = [](const DataSet &data, int row) -> QVariant {
        return data.value(row, data.fieldIndex(QStringLiteral("NAME"))).toString() + QStringLiteral("!");
    };
    firms->declareField(label);
    run(QStringLiteral("update p_i set insure_date = dateadd(-10 day to current_date) where firm_id = 1"));
    firms->open();
    const int daysField = firms->fieldIndex(QStringLiteral("INSUREDAYS"));
    QCOMPARE(firms->field(daysField).role, Field::Role::Calculated);
    QVERIFY(firms->field(daysField).readOnly);
    // The date set ten days back, plus a year, gives 355 or 356 days depending on leap days in
    // between.
    const int expected = int(QDate::currentDate().daysTo(
        QDate::currentDate().addDays(-10).addYears(1)));
    QCOMPARE(firms->value(0, daysField), QVariant(expected));
    // Елена, row 1, has no insurance date.
    QVERIFY(!firms->value(1, daysField).isValid());
    // it follows the edit as it is typed
    firms->setValue(QStringLiteral("NAME"), QStringLiteral("Гамма"));
    QCOMPARE(firms->value(0, firms->fieldIndex(QStringLiteral("Label"))), QVariant(QStringLiteral("Гамма!")));
    // A calculated field is read-only and refuses a value.
    QVERIFY_THROWS_EXCEPTION(Error, firms->setValue(daysField, 5));
    firms->cancel();
}

void tst_DataSet::refreshedAfterTheUsersRefresh_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("emitted");
    // Only the user's refreshes, reopenLocate and refreshRecord, emit the signal, even when the
    // row is found gone. A plain reopen, a post's read-back and moving do not.
    QTest::newRow("every row read again") << "reopenLocate" << 1;
    QTest::newRow("the current row read again") << "refreshRecord" << 1;
    QTest::newRow("the current row found gone") << "refreshRecord gone" << 1;
    QTest::newRow("a plain reopen") << "reopen" << 0;
    QTest::newRow("a post reads its row back") << "post" << 0;
    QTest::newRow("moving") << "prior" << 0;
}

// Windows reopen what they show of the current row when the user refreshes, not on every
// reset of the dataset.
void tst_DataSet::refreshedAfterTheUsersRefresh()
{
    QFETCH(QString, action);
    QFETCH(int, emitted);
    DataSet firms(*m_database, *m_transaction);
    firms.setSelectSql(QStringLiteral("select id, name, city from firm order by id"));
    firms.setUpdateTable(QStringLiteral("FIRM"));
    firms.setKeyFields(QStringLiteral("ID"));
    firms.setAutoCommit(true);
    firms.open();
    firms.last();
    // The last firm by id is жук, id 4.
    QCOMPARE(firms.value(QStringLiteral("ID")), QVariant(4));
    QSignalSpy refreshed(&firms, &DataSet::refreshed);
    // The other user's change comes before every action, so each one has something new to read.
    run(QStringLiteral("update firm set name = 'Новое' where id = 4"));
    if (action == "reopenLocate") {
        firms.reopenLocate();
    } else if (action.startsWith("refreshRecord")) {
        if (action.endsWith("gone"))
            run(QStringLiteral("delete from firm where id = 4"));
        firms.refreshRecord();
    } else if (action == "reopen") {
        firms.reopen();
    } else if (action == "post") {
        firms.setValue(QStringLiteral("CITY"), QStringLiteral("Тверь"));
        firms.post();
    } else {
        firms.prior();
    }
    QCOMPARE(refreshed.count(), emitted);
    if (action == "reopenLocate" || action == "refreshRecord") {
        // the signal comes when the refreshed row is current
        QCOMPARE(firms.value(QStringLiteral("ID")), QVariant(4));
        QCOMPARE(firms.value(QStringLiteral("NAME")), QVariant(QStringLiteral("Новое")));
    }
    if (action == "refreshRecord gone")
        QCOMPARE(firms.rowCount(), 3);
}

QTEST_GUILESS_MAIN(tst_DataSet)
#include "tst_dataset.moc"
