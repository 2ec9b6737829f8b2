/*
 * Runs against a separate database server with one login per role. Each test connects as a given
 * user and checks what the server grants, how datasets react to refusals and to other users'
 * changes, and how the main window recovers a lost connection. initTestCase creates the users,
 * grants their roles and inserts one firm with its related rows, using m_sysdba, which stays open
 * for setup and checks in later tests. Messages meant for the user are collected in m_errors,
 * which init clears before each test. Order matters: later tests read log entries and names left
 * by earlier ones, and serverGoneReconnectSaysSo kills the server, so it must run last.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include "../framework/TestRegister.h"

#include "app/AppWindowServices.h"
#include "app/SilentLogin.h"
#include "app/ProcessSetup.h"
#include "app/Tdm.h"
#include "app/TfrmMain.h"
#include "app/WindowRegistry.h"
#include "firms/FirmChangeWatcher.h"
#include "firms/FirmWindows.h"
#include "firms/TfrmFirm.h"
#include "framework/ActionIds.h"
#include "framework/RegisterTags.h"
#include "framework/TnxChildForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/ObjectTags.h"
#include "registers/RegisterWindows.h"
#include "registers/TfrmChangeLog.h"
#include "reports/ReportsInBase.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

#include <memory>

using namespace App;

// Several logins on one server: what each role may read and write, the role's row filters
// and reports, the change log naming who changed what, and a connection lost and made again
// with what the user typed kept.
class tst_SeveralUsers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rights_data();
    void rights();
    void everyWindowOpensForEveryRole();
    void refusedPostKeepsTheRow();
    void roleCondition_data();
    void roleCondition();
    void reportRights_data();
    void reportRights();
    void changeLogNamesTheUser();
    void changeLogWindowChooses();
    void secondPostRefused_data();
    void secondPostRefused();
    void deleteOfAChangedRowRefused();
    void otherUsersChangesShow();
    void roleNotGrantedIsNamed();
    void lostConnectionKeepsWhatWasTyped();
    void reconnectReadsAClosedRegister();
    void serverGoneReconnectSaysSo(); // last: it stops the server

private:
    // The database name is the test file as the server addresses it; SYSDBA gets the server's own
    // password, and every other login gets the shared password set in initTestCase.
    Db::ConnectionSettings settingsFor(const QString &user, const QString &role) const;
    // Opens the connection at once; it closes when the returned pointer is destroyed.
    std::unique_ptr<Db::Database> connectAs(const QString &user, const QString &role) const;
    // Reads one value over the SYSDBA connection, outside the tested user's transaction, so it
    // shows what has been committed.
    QVariant sysdbaValue(const QString &sql) const;

    QTemporaryDir m_home;
    std::unique_ptr<TestServer> m_server;
    TestDatabase m_test;
    // Opened in initTestCase without a role; serverGoneReconnectSaysSo resets it before killing
    // the server.
    std::unique_ptr<Db::Database> m_sysdba;
    // Filled by the error presenter installed at the end of initTestCase.
    QStringList m_errors;
};

namespace {

const char userPassword[] = "Пароль-1";

struct Login
{
    const char *user;
    const char *role;
};

// One login per role; rights looks a user's role up here, and a user not listed gets an empty
// role.
const Login logins[] = {
    {"READER1", "VIRDA_READER"},
    {"STAFF1", "VIRDA_STAFF"},
    {"BOOK1", "VIRDA_BOOKKEEPER"},
    {"INSPECTOR1", "VIRDA_INSPECTOR"},
};

} // namespace

void tst_SeveralUsers::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    initialiseProcess();
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->isValid(), qPrintable(m_server->error()));
    QVERIFY(m_test.isValid());
    m_sysdba = connectAs(QStringLiteral("SYSDBA"), QString());
    QStringList statements;
    for (const Login &login : logins) {
        statements << QStringLiteral("create user %1 password '%2'").arg(login.user, userPassword)
                   << QStringLiteral("grant %1 to %2").arg(login.role, login.user);
    }
    // a second member of staff, for two people on one row
    statements << QStringLiteral("create user STAFF2 password '%1'").arg(userPassword)
               << QStringLiteral("grant VIRDA_STAFF to STAFF2");
    // The p_i row refers to firm 1, decision 1 and kind 1, so those rows are inserted before it.
    statements << QStringLiteral("insert into firm (id, opf, name, shortname, inn, ogrn) values "
                                 "(1, 'ООО', 'Ромашка', 'Ромашка', 7701000001, 1027700000001)")
               << QStringLiteral("insert into decision (id, name, effect) values (1, 'Прием', 1)")
               << QStringLiteral("insert into pkind (id, name) values (1, 'Совет')")
               << QStringLiteral("insert into protocol (id, date_, business, kind) values "
                                 "(1, '2024-01-10', 'С', 1)")
               << QStringLiteral("insert into p_i (id, date_, business, kind, firm_id, decision_id, "
                                 "vv, odo, comment) values (1, '2024-01-10', 'С', 1, 1, 1, 100, 200, "
                                 "'принята')")
               << QStringLiteral("insert into chv (vv, odo, virda, amount) values (100, 200, 'С', 5000)")
               << QStringLiteral("insert into pay (firm_id, paydate, kind, cost) values "
                                 "(1, '2024-02-01', 'членские', 5000)")
               << QStringLiteral("insert into pay (firm_id, paydate, kind, cost) values "
                                 "(1, '2024-02-01', 'вст', 1000)");
    for (const QString &statement : std::as_const(statements))
        QVERIFY2(m_sysdba->execute(statement), qPrintable(statement + m_sysdba->lastError()));
    // Installed only after setup has succeeded, and kept for every later test.
    Ui::setErrorPresenter([this](QWidget *, const QString &text) { m_errors.append(text); });
}

void tst_SeveralUsers::init()
{
    m_errors.clear();
}

Db::ConnectionSettings tst_SeveralUsers::settingsFor(const QString &user,
                                                     const QString &role) const
{
    Db::ConnectionSettings settings;
    settings.databaseName = m_server->databaseName(m_test.path());
    settings.userName = user;
    settings.password = user == QLatin1String("SYSDBA") ? m_server->password()
                                                        : QString::fromUtf8(userPassword);
    settings.roleName = role;
    return settings;
}

std::unique_ptr<Db::Database> tst_SeveralUsers::connectAs(const QString &user,
                                                          const QString &role) const
{
    auto database = std::make_unique<Db::Database>(settingsFor(user, role));
    database->open();
    return database;
}

QVariant tst_SeveralUsers::sysdbaValue(const QString &sql) const
{
    return m_sysdba->queryValue(sql);
}

// Each role's rights, as the server grants them: allowed statements run, refused ones say
// which right is missing on which table.
void tst_SeveralUsers::rights_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal"); // empty: allowed

    const QString firm = QStringLiteral("update firm set web = 'a.ru' where id = 1");
    const QString bill = QStringLiteral("execute procedure ADD_BILLS(1, -1)");
    const QString payment = QStringLiteral(
        "insert into pay (firm_id, paydate, kind, cost) values (1, '2024-03-01', 'членские', 10)");
    const QString order = QStringLiteral(
        "insert into ord (bf, id, date_) values ('С', 5, '2024-03-01')");
    const QString person = QStringLiteral("insert into person (f, firm_id) values ('Петров', 1)");
    // The new report id is one above the current maximum, so the insert works however many reports
    // already exist.
    const QString report = QStringLiteral(
        "insert into ibe$reports (ibe$report_id, ibe$report_name) "
        "select coalesce(max(ibe$report_id), 0) + 1, 'Письмо' from ibe$reports");
    // An empty refusal means the statement must run; otherwise the first line of the error's user
    // text must match the row exactly.
    QTest::newRow("reader reads the register") << "READER1"
        << "select count(*) from firm f left join member(f.id) m on 1 = 1" << "";
    QTest::newRow("reader changes a firm") << "READER1" << firm
        << "Недостаточно прав: изменение записей (таблица FIRM).";
    QTest::newRow("staff changes a firm") << "STAFF1" << firm << "";
    QTest::newRow("staff adds a person") << "STAFF1" << person << "";
    QTest::newRow("staff keeps report templates") << "STAFF1" << report << "";
    // the server checks what the procedure writes before the right to run it
    QTest::newRow("staff bills") << "STAFF1" << bill
        << "Недостаточно прав: добавление записей (таблица PAY).";
    QTest::newRow("staff adds a payment") << "STAFF1" << payment
        << "Недостаточно прав: добавление записей (таблица PAY).";
    QTest::newRow("bookkeeper bills") << "BOOK1" << bill << "";
    QTest::newRow("bookkeeper adds a payment") << "BOOK1" << payment << "";
    QTest::newRow("bookkeeper changes a firm") << "BOOK1" << firm << "";
    QTest::newRow("bookkeeper adds an order") << "BOOK1" << order
        << "Недостаточно прав: добавление записей (таблица ORD).";
    QTest::newRow("inspector adds an order") << "INSPECTOR1" << order << "";
    QTest::newRow("inspector changes a firm") << "INSPECTOR1" << firm
        << "Недостаточно прав: изменение записей (таблица FIRM).";
    QTest::newRow("nobody writes the log") << "STAFF1"
        << "insert into change_log (id, user_name, table_name, operation) values (-1, 'X', 'FIRM', 'I')"
        << "Недостаточно прав: добавление записей (таблица CHANGE_LOG).";
    QTest::newRow("nobody clears the log") << "BOOK1" << "delete from change_log"
        << "Недостаточно прав: удаление записей (таблица CHANGE_LOG).";
}

void tst_SeveralUsers::rights()
{
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    const QString role = [&user] {
        for (const Login &login : logins) {
            if (user == QLatin1String(login.user))
                return QString::fromLatin1(login.role);
        }
        return QString();
    }();
    std::unique_ptr<Db::Database> database = connectAs(user, role);
    // The check that the server took the role shows that a refusal comes from that role's grants,
    // not from a connection without a role.
    QCOMPARE(database->currentRole(), role);
    try {
        // Selects and writes alike go through queryValue; a refusal arrives as Db::Error of kind
        // NoPermission.
        database->queryValue(sql);
        QVERIFY2(refusal.isEmpty(), "the server allowed it");
    } catch (const Db::Error &error) {
        QVERIFY2(!refusal.isEmpty(), error.what());
        QCOMPARE(error.kind(), Db::ErrorKind::NoPermission);
        // Only the first line is compared, for example "Недостаточно прав: изменение записей
        // (таблица FIRM)."; anything after the first newline is ignored.
        QCOMPARE(error.userText().section(QLatin1Char('\n'), 0, 0), refusal);
    }
}

// The grants cover everything the register windows read: every window opens every dataset
// for every role.
void tst_SeveralUsers::everyWindowOpensForEveryRole()
{
    for (const Login &login : logins) {
        // Each role gets its own connection, with one started transaction shared by every window
        // built for it.
        std::unique_ptr<Db::Database> database = connectAs(QString::fromLatin1(login.user),
                                                           QString::fromLatin1(login.role));
        Db::Transaction transaction(*database, Db::Transaction::defaultParameters());
        transaction.start();
        QHash<int, Framework::WindowFactory> factories;
        // The registrar only records each factory by its tag; the windows are built in the loop
        // below.
        const Framework::WindowRegistrar registrar = [&factories](int tag,
                                                                  Framework::WindowFactory factory) {
            factories.insert(tag, factory);
        };
        const Framework::WindowContext context{database.get(), &transaction, {}};
        Firms::registerWindows(registrar, context);
        Registers::registerWindows(registrar, context);
        // The firm and register modules together register six window classes, so a new class
        // changes this count.
        QCOMPARE(factories.size(), 6);
        for (auto factory = factories.cbegin(); factory != factories.cend(); ++factory) {
            std::unique_ptr<QWidget> window(factory.value()());
            auto *form = qobject_cast<Framework::TnxChildForm *>(window.get());
            QVERIFY(form);
            for (const Db::DataSet *dataSet : form->dataSets()) {
                // A dataset left closed passes only when its tag is non-zero; a failure message
                // names the role, the dataset and the window.
                QVERIFY2(dataSet->isActive() || dataSet->tag() != 0,
                         qPrintable(QStringLiteral("%1: %2 of %3").arg(
                             QString::fromLatin1(login.role), dataSet->objectName(),
                             form->objectName())));
            }
        }
        // Datasets that fail to open would report through the presenter, so the list must stay
        // empty for every role.
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }
}

// A refusal of the server's rights is a refusal like any other: the row stays as typed.
void tst_SeveralUsers::refusedPostKeepsTheRow()
{
    std::unique_ptr<Db::Database> database = connectAs(QStringLiteral("READER1"),
                                                       QStringLiteral("VIRDA_READER"));
    Db::Transaction transaction(*database, Db::Transaction::defaultParameters());
    Db::DataSet firms(*database, transaction);
    firms.setSelectSql(QStringLiteral("select id, name, web from firm"));
    firms.setUpdateTable(QStringLiteral("FIRM"));
    firms.setKeyFields(QStringLiteral("ID"));
    firms.setAutoCommit(true);
    firms.open();
    firms.setValue(QStringLiteral("WEB"), QStringLiteral("новый.рф"));
    try {
        firms.post();
        QFAIL("the reader's change was taken");
    } catch (const Db::Error &error) {
        QCOMPARE(error.kind(), Db::ErrorKind::NoPermission);
        QVERIFY(error.userText().startsWith(QStringLiteral("Недостаточно прав: ")));
        QVERIFY(error.userText().contains(QStringLiteral("FIRM")));
    }
    // After the refusal the dataset stays in Edit with the typed value, while SYSDBA still reads
    // the old stored value.
    QCOMPARE(firms.state(), Db::DataSetState::Edit);
    QCOMPARE(firms.value(QStringLiteral("WEB")).toString(), QStringLiteral("новый.рф"));
    QVERIFY(sysdbaValue(QStringLiteral("select web from firm where id = 1")).toString()
            != QStringLiteral("новый.рф"));
}

// A row filter named after a role is on for the logins of that role, off for the others
// and for SYSDBA connected with the role.
void tst_SeveralUsers::roleCondition_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("filtered");
    QTest::newRow("bookkeeper") << "BOOK1" << "VIRDA_BOOKKEEPER" << true;
    QTest::newRow("staff") << "STAFF1" << "VIRDA_STAFF" << false;
    QTest::newRow("SYSDBA with the role") << "SYSDBA" << "VIRDA_BOOKKEEPER" << false;
}

void tst_SeveralUsers::roleCondition()
{
    QFETCH(QString, user);
    QFETCH(QString, role);
    QFETCH(bool, filtered);
    // SYSDBA must hold the role before it can connect with it, so the grant comes first.
    if (user == QLatin1String("SYSDBA"))
        QVERIFY(m_sysdba->execute(QStringLiteral("grant VIRDA_BOOKKEEPER to SYSDBA")));
    std::unique_ptr<Db::Database> database = connectAs(user, role);
    QCOMPARE(database->currentRole(), role);
    Db::Transaction transaction(*database, Db::Transaction::defaultParameters());
    // The one condition is keyed by "VIRDA_BOOKKEEPER$" and filters on effect = 2; the only
    // decision stored has effect 1, so a filtered read gives 0 rows and an unfiltered one gives 1.
    TfrmTestRegister window(*database, transaction,
                            {{QStringLiteral("VIRDA_BOOKKEEPER$"), QStringLiteral("effect = 2")}});
    QVERIFY(window.fdsDecision->isActive());
    window.fdsDecision->fetchAll();
    QCOMPARE(window.fdsDecision->conditions().first().enabled, filtered);
    QCOMPARE(window.fdsDecision->rowCount(), filtered ? 0 : 1);
}

// The reports menu offers a report to the roles its rights name, to everyone without rights,
// and everything to SYSDBA.
void tst_SeveralUsers::reportRights_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("bookkeeper") << "BOOK1" << "VIRDA_BOOKKEEPER"
                                << QStringList({"Для всех", "Справка", "Счет"});
    QTest::newRow("staff") << "STAFF1" << "VIRDA_STAFF" << QStringList({"Для всех", "Справка"});
    QTest::newRow("reader") << "READER1" << "VIRDA_READER" << QStringList({"Для всех"});
    QTest::newRow("SYSDBA") << "SYSDBA" << "" << QStringList({"Для всех", "Справка", "Счет"});
}

void tst_SeveralUsers::reportRights()
{
    QFETCH(QString, user);
    QFETCH(QString, role);
    QFETCH(QStringList, reports);
    // The first data row inserts the three reports; later rows find them by an id above 7000 and
    // skip the insert.
    if (!sysdbaValue(QStringLiteral("select count(*) from ibe$reports where ibe$report_id > 7000"))
             .toInt()) {
        // Rights list role names separated by ';'; a null right offers the report to everyone.
        for (const char *values : {"7001, 'Справка', 'VIRDA_STAFF;VIRDA_BOOKKEEPER'",
                                   "7002, 'Счет', 'VIRDA_BOOKKEEPER'", "7003, 'Для всех', null"}) {
            QVERIFY(m_sysdba->execute(QStringLiteral(
                "insert into ibe$reports (ibe$report_id, ibe$report_name, ibe$report_rights, "
                "ibe$report_parent_id, ibe$report_source) values (%1, 77, 'x')")
                                          .arg(QString::fromUtf8(values))));
        }
    }
    std::unique_ptr<Db::Database> database = connectAs(user, role);
    Db::Transaction transaction(*database, Db::Transaction::defaultParameters());
    transaction.start();
    QMenu menu;
    // The menu's tag 77 matches the parent id given to the three reports.
    Ui::setObjectTag(&menu, 77);
    Reports::ReportsFromBase(&menu, [](QAction *) {}, transaction);
    QStringList shown;
    for (const QAction *action : menu.actions())
        shown.append(action->text());
    // The expected order is by name, not by id: 'Для всех', id 7003, comes first.
    QCOMPARE(shown, reports);
}

// Every change in the registers is logged by the server under the login that made it.
void tst_SeveralUsers::changeLogNamesTheUser()
{
    {
        // The staff connection lives in its own scope, so it is closed before the reader looks at
        // the log.
        std::unique_ptr<Db::Database> staff = connectAs(QStringLiteral("STAFF1"),
                                                        QStringLiteral("VIRDA_STAFF"));
        Db::Transaction transaction(*staff, Db::Transaction::defaultParameters());
        Db::DataSet firms(*staff, transaction);
        firms.setSelectSql(QStringLiteral("select id, name, web from firm where id = 1"));
        firms.setUpdateTable(QStringLiteral("FIRM"));
        firms.setKeyFields(QStringLiteral("ID"));
        // With only changed fields written, the update sets NAME alone.
        firms.setUpdateChangedFieldsOnly(true);
        firms.setAutoCommit(true);
        firms.open();
        firms.setValue(QStringLiteral("NAME"), QStringLiteral("Ромашка и Ко"));
        firms.post();
    }
    std::unique_ptr<Db::Database> reader = connectAs(QStringLiteral("READER1"),
                                                     QStringLiteral("VIRDA_READER"));
    Db::Transaction transaction(*reader, Db::Transaction::defaultParameters());
    transaction.start();
    Db::Query log(*reader, transaction);
    log.setSql(QStringLiteral(
        "select user_name, role_name, table_name, operation, row_key, firm_id, column_name, "
        "old_value, new_value from change_log where column_name = 'NAME' order by id desc"));
    log.execute();
    QVERIFY(log.next());
    QStringList row;
    for (int column = 0; column < 9; ++column)
        row.append(log.value(column).toString().trimmed());
    // For firm 1 the row key reads "ID=1" and the firm id "1"; the old and new values are the
    // names before and after the post.
    QCOMPARE(row, QStringList({"STAFF1", "VIRDA_STAFF", "FIRM", "U", "ID=1", "1", "NAME",
                               "Ромашка", "Ромашка и Ко"}));
    log.close();
    // the owner alone may clear it
    QVERIFY(!reader->execute(QStringLiteral("delete from change_log")));
    // SYSDBA's delete does go through; it removes the WEB entries that the firm updates in rights
    // left in the log.
    QVERIFY(m_sysdba->execute(QStringLiteral("delete from change_log where column_name = 'WEB'")));
}

// The log window lists the log newest first and chooses by user, data, firm and days.
void tst_SeveralUsers::changeLogWindowChooses()
{
    std::unique_ptr<Db::Database> reader = connectAs(QStringLiteral("READER1"),
                                                     QStringLiteral("VIRDA_READER"));
    Db::Transaction transaction(*reader, Db::Transaction::defaultParameters());
    Registers::TfrmChangeLog window({reader.get(), &transaction, {}});
    QVERIFY(window.declarationProblems().isEmpty());
    Db::DataSet *log = window.fdsLog;
    QVERIFY(log->isActive());
    log->fetchAll();
    // More than three entries remain from the changes made by earlier tests.
    QVERIFY(log->rowCount() > 3);
    // Collects the distinct display texts of one field over the fetched rows, in order of first
    // appearance; computed fields such as ColumnTitle are read the same way.
    const auto values = [log](const char *field) {
        QStringList texts;
        for (int row = 0; row < log->rowCount(); ++row)
            texts.append(log->displayText(row, log->fieldIndex(QString::fromLatin1(field))));
        texts.removeDuplicates();
        return texts;
    };
    QVERIFY(values("USER_NAME").contains(QStringLiteral("STAFF1")));
    QVERIFY(values("USER_NAME").contains(QStringLiteral("BOOK1")));
    // what staff read: titles of columns, no technical role name, a record column by column
    QVERIFY(values("ColumnTitle").contains(QStringLiteral("Название фирмы")));
    QVERIFY(!values("ROLE_NAME").contains(QStringLiteral("NONE")));
    for (const QString &record : values("NewValue") + values("OldValue"))
        QVERIFY2(!record.contains(QStringLiteral("ID=")), qPrintable(record));

    // With the user and table chosen, readLog reads again, and every remaining row must carry
    // exactly those values.
    window.cbUser->setCurrentIndex(window.cbUser->findText(QStringLiteral("STAFF1")));
    window.cbTable->setCurrentIndex(window.cbTable->findText(QStringLiteral("Фирмы")));
    window.readLog();
    log->fetchAll();
    QVERIFY(log->rowCount() > 0);
    QCOMPARE(values("USER_NAME"), QStringList({"STAFF1"}));
    QCOMPARE(values("TABLE_NAME"), QStringList({"Фирмы"}));
    QCOMPARE(values("FIRM_NAME"), QStringList({"Ромашка и Ко"}));
    QCOMPARE(values("OPERATION"), QStringList({"изменение"}));

    window.cbUser->setCurrentIndex(0);
    window.cbTable->setCurrentIndex(0);
    window.cbFirm->setEditText(QStringLiteral("Нет такой фирмы"));
    window.readLog();
    QCOMPARE(log->rowCount(), 0);
    // The firm text is matched regardless of letter case: the lower-case name still finds the firm
    // once the dates allow it.
    window.cbFirm->setEditText(QStringLiteral("ромашка и ко"));
    // A range starting tomorrow excludes today's entries; moving the start to today, with the end
    // two days ahead, brings them back.
    window.deFrom->setDate(QDate::currentDate().addDays(1));
    window.deTo->setDate(QDate::currentDate().addDays(2));
    window.readLog();
    QCOMPARE(log->rowCount(), 0);
    window.deFrom->setDate(QDate::currentDate());
    window.readLog();
    log->fetchAll();
    QVERIFY(log->rowCount() > 0);
    QCOMPARE(values("FIRM_NAME"), QStringList({"Ромашка и Ко"}));
}

namespace {

// The firm row as two people's datasets read it; `statement` the update of the second one
// (empty: generated from the table).
std::unique_ptr<Db::DataSet> firmRow(Db::Database &database, Db::Transaction &transaction,
                                     const QString &statement)
{
    auto firms = std::make_unique<Db::DataSet>(database, transaction);
    firms->setSelectSql(QStringLiteral("select id, name, web, email from firm where id = 1"));
    firms->setUpdateTable(QStringLiteral("FIRM"));
    firms->setKeyFields(QStringLiteral("ID"));
    // With a statement given, the dataset updates through it instead of the generated one; both
    // data rows must behave the same way.
    if (!statement.isEmpty())
        firms->setUpdateSql(statement);
    firms->setAutoCommit(true);
    firms->open();
    return firms;
}

} // namespace

void tst_SeveralUsers::secondPostRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("generated update") << QString();
    // This statement keys on :OLD_ID and writes all three columns, including those the user did
    // not change.
    QTest::newRow("the window's own update")
        << QStringLiteral("UPDATE FIRM SET NAME = :NAME, WEB = :WEB, EMAIL = :EMAIL WHERE "
                          "ID = :OLD_ID");
}

// Two people edit the same firm: the one who saves second is refused with the row kept as
// typed and the first value standing; «Записать мои изменения» then writes only what the
// second one changed, on top of the first one's row; «Перечитать» shows the stored row.
void tst_SeveralUsers::secondPostRefused()
{
    QFETCH(QString, statement);
    // The firm is reset, so stored() starts from a known value whatever earlier tests wrote.
    QVERIFY(m_sysdba->execute(QStringLiteral(
        "update firm set name = 'Ромашка', web = null, email = null where id = 1")));
    std::unique_ptr<Db::Database> first = connectAs(QStringLiteral("STAFF1"),
                                                    QStringLiteral("VIRDA_STAFF"));
    std::unique_ptr<Db::Database> second = connectAs(QStringLiteral("STAFF2"),
                                                     QStringLiteral("VIRDA_STAFF"));
    Db::Transaction firstTransaction(*first, Db::Transaction::defaultParameters());
    Db::Transaction secondTransaction(*second, Db::Transaction::defaultParameters());
    std::unique_ptr<Db::DataSet> mine = firmRow(*first, firstTransaction, QString());
    // Both datasets read the row before either posts, so the second one holds a version that is
    // already out of date.
    std::unique_ptr<Db::DataSet> theirs = firmRow(*second, secondTransaction, statement);
    // Reads the committed row as name|web|email, with empty text for nulls, for example
    // "Ромашка-1|first.ru|" after the first post.
    const auto stored = [this] {
        return sysdbaValue(QStringLiteral(
                   "select name || '|' || coalesce(web, '') || '|' || coalesce(email, '') "
                   "from firm where id = 1")).toString();
    };

    mine->setValue(QStringLiteral("WEB"), QStringLiteral("first.ru"));
    mine->setValue(QStringLiteral("NAME"), QStringLiteral("Ромашка-1"));
    mine->post();
    theirs->setValue(QStringLiteral("WEB"), QStringLiteral("second.ru"));
    theirs->setValue(QStringLiteral("EMAIL"), QStringLiteral("b@second.ru"));
    try {
        // With no conflict handler set, the second post fails with RecordChanged and writes
        // nothing.
        theirs->post();
        QFAIL("the second post wrote over the first");
    } catch (const Db::Error &error) {
        QCOMPARE(error.kind(), Db::ErrorKind::RecordChanged);
    }
    QCOMPARE(stored(), QStringLiteral("Ромашка-1|first.ru|"));
    QCOMPARE(theirs->state(), Db::DataSetState::Edit);
    QCOMPARE(theirs->value(QStringLiteral("WEB")).toString(), QStringLiteral("second.ru"));

    int asked = 0;
    // The bool tells whether the row is gone; for a row that was only changed, the handler chooses
    // to write the user's own changes.
    theirs->setConflictHandler([&asked](Db::DataSet &, bool gone) {
        ++asked;
        return gone ? Db::DataSet::ConflictChoice::KeepEditing
                    : Db::DataSet::ConflictChoice::WriteMine;
    });
    // Only the second user's own changes, WEB and EMAIL, are written over the stored row, so NAME
    // keeps "Ромашка-1" both in storage and in the dataset.
    theirs->post();
    QCOMPARE(asked, 1);
    QCOMPARE(stored(), QStringLiteral("Ромашка-1|second.ru|b@second.ru"));
    QCOMPARE(theirs->value(QStringLiteral("NAME")).toString(), QStringLiteral("Ромашка-1"));

    // the first one, who still shows second.ru's predecessor, is refused in turn and rereads
    mine->setValue(QStringLiteral("WEB"), QStringLiteral("third.ru"));
    // Reread drops the typed third.ru, returns the dataset to Browse and loads the stored row
    // without writing anything.
    mine->setConflictHandler([](Db::DataSet &, bool) {
        return Db::DataSet::ConflictChoice::Reread;
    });
    mine->post();
    QCOMPARE(mine->state(), Db::DataSetState::Browse);
    QCOMPARE(mine->value(QStringLiteral("WEB")).toString(), QStringLiteral("second.ru"));
    QCOMPARE(mine->value(QStringLiteral("EMAIL")).toString(), QStringLiteral("b@second.ru"));
    QCOMPARE(stored(), QStringLiteral("Ромашка-1|second.ru|b@second.ru"));
}

// A row another user changed since it was read is not deleted: the row shows what is stored
// and a second delete, now seen, goes through.
void tst_SeveralUsers::deleteOfAChangedRowRefused()
{
    QVERIFY(m_sysdba->execute(QStringLiteral(
        "insert into phone (firm_id, numer, comment) values (1, '+7 495 222-22-22', 'офис')")));
    std::unique_ptr<Db::Database> first = connectAs(QStringLiteral("STAFF1"),
                                                    QStringLiteral("VIRDA_STAFF"));
    std::unique_ptr<Db::Database> second = connectAs(QStringLiteral("STAFF2"),
                                                     QStringLiteral("VIRDA_STAFF"));
    Db::Transaction firstTransaction(*first, Db::Transaction::defaultParameters());
    Db::Transaction secondTransaction(*second, Db::Transaction::defaultParameters());
    const auto phones = [](Db::Database &database, Db::Transaction &transaction) {
        auto set = std::make_unique<Db::DataSet>(database, transaction);
        set->setSelectSql(QStringLiteral("select * from phone where firm_id = 1"));
        set->setUpdateTable(QStringLiteral("PHONE"));
        // The key has two fields joined by ';'; the delete statement refers to their old values.
        set->setKeyFields(QStringLiteral("FIRM_ID;NUMER"));
        set->setDeleteSql(QStringLiteral(
            "DELETE FROM PHONE WHERE FIRM_ID = :OLD_FIRM_ID and NUMER = :OLD_NUMER"));
        set->setAutoCommit(true);
        set->open();
        return set;
    };
    std::unique_ptr<Db::DataSet> mine = phones(*first, firstTransaction);
    std::unique_ptr<Db::DataSet> theirs = phones(*second, secondTransaction);
    QCOMPARE(theirs->rowCount(), 1);
    mine->setValue(QStringLiteral("COMMENT"), QStringLiteral("приемная"));
    // The first post changes COMMENT while the second dataset still holds the earlier value.
    mine->post();
    try {
        theirs->deleteRecord();
        QFAIL("a row changed meanwhile was deleted");
    } catch (const Db::Error &error) {
        QCOMPARE(error.kind(), Db::ErrorKind::RecordChanged);
    }
    QCOMPARE(sysdbaValue(QStringLiteral("select comment from phone where firm_id = 1")).toString(),
             QStringLiteral("приемная"));
    // After the refusal the second dataset shows the stored comment, so the next delete matches
    // the row and goes through.
    QCOMPARE(theirs->value(QStringLiteral("COMMENT")).toString(), QStringLiteral("приемная"));
    theirs->deleteRecord();
    QCOMPARE(sysdbaValue(QStringLiteral("select count(*) from phone where firm_id = 1")).toInt(), 0);
}

// Another user's change of a firm shows in an open register within a moment: the row is read
// again and the cursor stays; a row being edited keeps what is typed and is marked instead.
void tst_SeveralUsers::otherUsersChangesShow()
{
    // A second firm lets the cursor rest on one row while the other is changed.
    QVERIFY(m_sysdba->execute(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values (2, 'ООО', 'Лютик', "
        "'Лютик', 7701000002, 1027700000002)")));
    std::unique_ptr<Db::Database> staff = connectAs(QStringLiteral("STAFF1"),
                                                    QStringLiteral("VIRDA_STAFF"));
    Db::Transaction transaction(*staff, Db::Transaction::defaultParameters());
    Firms::TfrmFirm window({staff.get(), &transaction, {}});
    // The window lives on the stack, so it must not delete itself if it is closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(window.changeWatcher());
    Db::DataSet *firms = window.fdsFirm;
    // Every condition is switched off and applied, so both firms are listed.
    for (const Db::Condition &condition : firms->conditions())
        firms->setConditionEnabled(condition.name, false);
    firms->applyConditions();
    QCOMPARE(firms->rowCount(), 2);
    QVERIFY(firms->locate({QStringLiteral("ID")}, {2}));
    const int current = firms->currentRow();
    const int other = firms->findRow({1});
    QVERIFY(other >= 0);
    const int web = firms->fieldIndex(QStringLiteral("WEB"));

    QVERIFY(m_sysdba->execute(QStringLiteral("update firm set web = 'elsewhere.ru' where id = 1")));
    // The change arrives asynchronously, so the test polls for up to 5 s; row 1 must show the new
    // WEB while the cursor stays on firm 2.
    QTRY_COMPARE_WITH_TIMEOUT(firms->value(other, web).toString(), QStringLiteral("elsewhere.ru"),
                              5000);
    QCOMPARE(firms->currentRow(), current);
    QCOMPARE(firms->value(QStringLiteral("ID")).toInt(), 2);

    // Typing puts the current row into Edit; the email change made meanwhile to that row is not
    // applied but only marked.
    firms->setValue(QStringLiteral("WEB"), QStringLiteral("typed.ru"));
    QVERIFY(m_sysdba->execute(QStringLiteral(
        "update firm set email = 'other@lutik.ru' where id = 2")));
    QTRY_VERIFY_WITH_TIMEOUT(window.isChangedElsewhere(current), 5000);
    QCOMPARE(firms->state(), Db::DataSetState::Edit);
    QCOMPARE(firms->value(QStringLiteral("WEB")).toString(), QStringLiteral("typed.ru"));
    // Cancelling drops the typed value, brings in the stored email and clears the mark.
    firms->cancel();
    QCOMPARE(firms->value(QStringLiteral("EMAIL")).toString(), QStringLiteral("other@lutik.ru"));
    QVERIFY(!window.isChangedElsewhere(current));

    // Firm 2 is removed, so later tests see only firm 1.
    QVERIFY(m_sysdba->execute(QStringLiteral("delete from firm where id = 2")));
}

// A role the login was not granted is named when the program starts; the granted one is not.
void tst_SeveralUsers::roleNotGrantedIsNamed()
{
    QStringList warnings;
    LoginUi ui;
    // Failures and warnings go into one list, so any message at all is counted.
    ui.showFailure = [&warnings](const QString &text) { warnings.append(text); };
    ui.showWarning = [&warnings](const QString &text) { warnings.append(text); };
    Db::Database granted(settingsFor(QStringLiteral("READER1"), QStringLiteral("VIRDA_READER")));
    QVERIFY(SilentLogin(granted, nullptr, ui));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    Db::Database refused(settingsFor(QStringLiteral("READER1"), QStringLiteral("VIRDA_STAFF")));
    // Login still succeeds with a role that was not granted, and exactly one message names the
    // role and the user.
    QVERIFY(SilentLogin(refused, nullptr, ui));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(QStringLiteral(
                 "Роль «VIRDA_STAFF» не предоставлена пользователю READER1")),
             qPrintable(warnings.first()));
}

// The attachment is cut while a decision is being edited: the post fails with a clear
// message and the row keeps what was typed; "Подключиться заново" reads the window again with
// the typed row still in edit, and posting it then stores it.
void tst_SeveralUsers::lostConnectionKeepsWhatWasTyped()
{
    Tdm dm(settingsFor(QStringLiteral("STAFF1"), QStringLiteral("VIRDA_STAFF")));
    QVERIFY(dm.create());
    const Framework::WindowContext context = windowContext(dm);
    // The register window classes go into the shared registry here and are removed again at the
    // end.
    Registers::registerWindows(registerWindowClass, context);
    TfrmMain main(dm, {QStringLiteral("virda")});
    main.show();
    main.action(QString::fromLatin1(Framework::ActionIds::aProtocol))->trigger();
    QMdiSubWindow *sub = main.childWindow(Framework::tagProtocol);
    QVERIFY(sub);
    auto *window = qobject_cast<Framework::TnxChildForm *>(sub->widget());
    QVERIFY(window);
    Db::DataSet *decisions = window->dataSet(QStringLiteral("pFIBDataSet1"));
    QVERIFY(decisions->isActive());
    QCOMPARE(decisions->rowCount(), 1);
    decisions->setValue(QStringLiteral("COMMENT"), QStringLiteral("принята с условием"));

    // Deleting STAFF1's rows from mon$attachments ends that user's connections on the server.
    QVERIFY(m_sysdba->execute(QStringLiteral(
        "delete from mon$attachments where mon$user = 'STAFF1' "
        "and mon$attachment_id <> current_connection")));
    // The first post fails; a second post, made after the loss is known, must report that there is
    // no connection.
    QVERIFY_THROWS_EXCEPTION(Db::Error, decisions->post());
    try {
        decisions->post();
    } catch (const Db::Error &error) {
        QVERIFY2(error.userText().startsWith(QStringLiteral("Нет подключения к базе данных.")),
                 error.what());
    }
    QVERIFY(!dm.db.isConnected());
    QCOMPARE(decisions->state(), Db::DataSetState::Edit);
    QCOMPARE(decisions->value(QStringLiteral("COMMENT")).toString(),
             QStringLiteral("принята с условием"));
    QVERIFY(main.statusBar()->currentMessage().startsWith(QStringLiteral("Нет подключения")));

    // Reconnecting must show no error, restore the same user and keep the row in Edit, so the post
    // that follows stores the typed comment.
    main.action(QString::fromLatin1(Framework::ActionIds::aReconnect))->trigger();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QVERIFY(dm.db.isConnected());
    QCOMPARE(dm.db.currentUser(), QStringLiteral("STAFF1"));
    QCOMPARE(decisions->state(), Db::DataSetState::Edit);
    QCOMPARE(decisions->value(QStringLiteral("COMMENT")).toString(),
             QStringLiteral("принята с условием"));
    decisions->post();
    QCOMPARE(sysdbaValue(QStringLiteral("select comment from p_i where firm_id = 1")).toString(),
             QStringLiteral("принята с условием"));

    // with the connection sound the command changes nothing
    main.action(QString::fromLatin1(Framework::ActionIds::aReconnect))->trigger();
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("Подключение к базе данных в порядке."));
    sub->close();
    // The window class registered at the start is removed again.
    unregisterWindowClass(Framework::tagProtocol);
}

// A register read again while the server was away is closed; "Подключиться заново" reads
// it again with the rest of the window.
void tst_SeveralUsers::reconnectReadsAClosedRegister()
{
    Tdm dm(settingsFor(QStringLiteral("STAFF1"), QStringLiteral("VIRDA_STAFF")));
    QVERIFY(dm.create());
    const Framework::WindowContext context = windowContext(dm);
    Registers::registerWindows(registerWindowClass, context);
    TfrmMain main(dm, {QStringLiteral("virda")});
    main.show();
    main.action(QString::fromLatin1(Framework::ActionIds::aProtocol))->trigger();
    QMdiSubWindow *sub = main.childWindow(Framework::tagProtocol);
    QVERIFY(sub);
    auto *window = qobject_cast<Framework::TnxChildForm *>(sub->widget());
    QVERIFY(window);
    Db::DataSet *decisions = window->dataSet(QStringLiteral("pFIBDataSet1"));
    QVERIFY(decisions->isActive());
    const int rows = decisions->rowCount();
    QVERIFY(rows > 0);

    QVERIFY(m_sysdba->execute(QStringLiteral(
        "delete from mon$attachments where mon$user = 'STAFF1' "
        "and mon$attachment_id <> current_connection")));
    // runGuarded returns false when the reopen throws, and the dataset is then closed.
    QVERIFY(!Ui::runGuarded(window, [decisions] { decisions->reopen(); }));
    QVERIFY(!decisions->isActive());
    // The guard's message is dropped, so only errors from reconnecting are checked below.
    m_errors.clear();

    main.action(QString::fromLatin1(Framework::ActionIds::aReconnect))->trigger();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QVERIFY(decisions->isActive());
    // After reconnecting, the register has as many rows as before the loss.
    QCOMPARE(decisions->rowCount(), rows);
    sub->close();
    unregisterWindowClass(Framework::tagProtocol);
}

// With the server gone the command says so and the program goes on.
void tst_SeveralUsers::serverGoneReconnectSaysSo()
{
    Tdm dm(settingsFor(QStringLiteral("BOOK1"), QStringLiteral("VIRDA_BOOKKEEPER")));
    QVERIFY(dm.create());
    TfrmMain main(dm, {QStringLiteral("virda")});
    // The SYSDBA connection is closed before the server dies; nothing after this point may use
    // m_sysdba or the server.
    m_sysdba.reset();
    m_server->kill();
    main.action(QString::fromLatin1(Framework::ActionIds::aReconnect))->trigger();
    // Exactly one message comes from the failed reconnect, and the program stays without a
    // connection.
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(QStringLiteral("Не удалось подключиться к базе данных заново.")),
             qPrintable(m_errors.first()));
    QVERIFY(!dm.db.isConnected());
}

QTEST_MAIN(tst_SeveralUsers)
#include "tst_severalusers.moc"
