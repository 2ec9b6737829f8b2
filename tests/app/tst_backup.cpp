#include "DemoDataGenerator.h"
#include "ModalDriver.h"
#include "TableDigests.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include "app/ProcessSetup.h"
#include "app/TFIBBackupDialogNX.h"
#include "app/Tdm.h"
#include "app/TfrmVerbose.h"
#include "app/UserError.h"

#include "platform/db/Error.h"

#include <QCheckBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

using namespace App;

// The backup dialog against a real server: what it proposes and shows, the backup with and
// without the log, and whose credentials it runs with.
class tst_Backup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void missingParts_data();
    void missingParts();
    void dialogProposesAndShows();
    void backup_data();
    void backup();
    void logGoesDuringBackup_data();
    void logGoesDuringBackup();
    void restoreGivesSameRows();

private:
    bool restoresWithRows(const QString &backup);
    QString restore(const QString &backup);

    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    std::unique_ptr<TestServer> m_server;
    TestDatabase m_test;
    std::unique_ptr<Tdm> m_dm;
};

void tst_Backup::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    initialiseProcess();
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->isValid(), qPrintable(m_server->error()));
    QVERIFY(m_test.isValid());
    {
        // a register with demo data in every table the demo fills
        const std::unique_ptr<Db::Database> demo = m_test.connect();
        DemoData::DemoOptions options;
        options.firms = 40;
        options.payments = 2000;
        DemoData::DemoDataGenerator(options).fill(*demo);
        demo->close();
    }
    Db::ConnectionSettings settings;
    settings.databaseName = m_server->databaseName(m_test.path());
    settings.userName = QStringLiteral("SYSDBA");
    settings.password = m_server->password();
    m_dm = std::make_unique<Tdm>(settings);
    QVERIFY(m_dm->create());
    QVERIFY(m_dm->db.execute(QStringLiteral(
        "update or insert into pkind (id, name) values (1, 'Совет') matching (id)")));
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
}

void tst_Backup::cleanup()
{
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
}

// The backup restored by gbak into a new file beside it; empty when gbak fails.
QString tst_Backup::restore(const QString &backup)
{
    const QString restored = backup + QStringLiteral(".fdb");
    QFile::remove(restored);
    QProcess gbak;
    gbak.start(QStandardPaths::findExecutable(QStringLiteral("gbak")),
               {QStringLiteral("-c"), backup, restored});
    if (!gbak.waitForFinished(120000) || gbak.exitCode() != 0)
        return QString();
    return restored;
}

bool tst_Backup::restoresWithRows(const QString &backup)
{
    const QString restored = restore(backup);
    if (restored.isEmpty())
        return false;
    Db::ConnectionSettings settings = m_test.settings();
    settings.databaseName = restored;
    Db::Database copy(settings);
    copy.open();
    return copy.queryValue(QStringLiteral("select name from pkind where id = 1"))
           == QVariant(QStringLiteral("Совет"));
}

void tst_Backup::missingParts_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<bool>("service");
    QTest::addColumn<QString>("error");
    QTest::newRow("no database") << false << true
                                 << QStringLiteral("Не задан компонент базы данных");
    QTest::newRow("no service") << true << false << QStringLiteral("Не задан компонент сервиса");
}

void tst_Backup::missingParts()
{
    QFETCH(bool, database);
    QFETCH(bool, service);
    QFETCH(QString, error);
    TFIBBackupDialogNX dialog;
    dialog.setDatabase(database ? &m_dm->db : nullptr);
    dialog.setService(service ? &m_dm->pFIBBackupService1 : nullptr);
    try {
        dialog.Execute();
        QFAIL("the backup ran without its parts");
    } catch (const UserError &e) {
        QCOMPARE(e.text(), error);
    }
}

void tst_Backup::dialogProposesAndShows()
{
    TFIBBackupDialogNX dialog;
    dialog.setDatabase(&m_dm->db);
    dialog.setService(&m_dm->pFIBBackupService1);
    QCOMPARE(dialog.proposedFileName(QDateTime(QDate(2024, 1, 5), QTime(23, 59, 59))),
             QStringLiteral("test20240105.fbk"));
    QCOMPARE(dialog.filter(), QStringLiteral("Резервные копии (*.fbk,*.gbk)|*.fbk;*.gbk"));

    QString proposed;
    QStringList filters;
    QStringList disabled;
    bool verboseEnabled = false;
    whenModal<TFIBBackupDialogNX>(this, [&](TFIBBackupDialogNX *shown) {
        proposed = QFileInfo(shown->selectedFiles().value(0)).fileName();
        filters = shown->nameFilters();
        for (int bit = 0; bit < 7; ++bit) {
            if (!shown->optionBox(bit)->isEnabled() && !shown->optionBox(bit)->isChecked())
                disabled.append(shown->optionBox(bit)->text());
        }
        verboseEnabled = shown->verboseBox()->isEnabled() && shown->verboseBox()->isChecked();
        shown->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(proposed, QStringLiteral("test%1.fbk")
                           .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    // the last brackets hold the patterns the dialog reads; it shows the description alone
    QCOMPARE(filters,
             QStringList({QStringLiteral("Резервные копии (*.fbk,*.gbk) (*.fbk *.gbk)")}));
    QCOMPARE(disabled, QStringList({QStringLiteral("Без проверки"),
                                    QStringLiteral("Без забытых транзакций"),
                                    QStringLiteral("Только структуру"),
                                    QStringLiteral("Собрать \"мусор\""),
                                    QStringLiteral("Старые описания"),
                                    QStringLiteral("Несовместимый формат"),
                                    QStringLiteral("В виде таблиц")}));
    QVERIFY(verboseEnabled);
    QVERIFY(!dialog.verboseWindow());
}

void tst_Backup::backup_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QByteArray>("iscUser");
    QTest::addColumn<QByteArray>("iscPassword");
    QTest::addColumn<bool>("refused"); // the server refuses the credentials used
    QTest::newRow("with log") << true << QByteArray() << QByteArray() << false;
    QTest::newRow("without log") << false << QByteArray() << QByteArray() << false;
    // both set: they are used, not the connection's
    QTest::newRow("both set, wrong") << true << QByteArray("SYSDBA") << QByteArray("wrong")
                                     << true;
    QTest::newRow("only ISC_USER") << true << QByteArray("NOBODY") << QByteArray() << false;
    QTest::newRow("only ISC_PASSWORD") << false << QByteArray() << QByteArray("wrong") << false;
}

void tst_Backup::backup()
{
    QFETCH(bool, verbose);
    QFETCH(QByteArray, iscUser);
    QFETCH(QByteArray, iscPassword);
    QFETCH(bool, refused);
    if (!iscUser.isEmpty())
        qputenv("ISC_USER", iscUser);
    if (!iscPassword.isEmpty())
        qputenv("ISC_PASSWORD", iscPassword);
    if (iscUser == "SYSDBA")
        QVERIFY(m_dm->db.loginPassword() != QString::fromLatin1(iscPassword));

    const QString file = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag())
                                               .replace(QLatin1Char(' '), QLatin1Char('_'))
                                               .remove(QLatin1Char(','))
                                           + QStringLiteral(".fbk"));
    TFIBBackupDialogNX dialog;
    dialog.setDatabase(&m_dm->db);
    dialog.setService(&m_dm->pFIBBackupService1);
    dialog.setEnabledBackupOptions(0);
    whenModal<TFIBBackupDialogNX>(this, [&](TFIBBackupDialogNX *shown) {
        shown->selectFile(file);
        shown->verboseBox()->setChecked(verbose);
        static_cast<QDialog *>(shown)->accept(); // the file dialog's own check runs
    });
    try {
        QVERIFY(dialog.Execute());
        QVERIFY(!refused);
    } catch (const Db::Error &error) {
        QVERIFY2(refused, qPrintable(error.userText()));
        QVERIFY(!m_dm->pFIBBackupService1.isActive());
        return;
    }
    QCOMPARE(m_dm->pFIBBackupService1.verbose(), verbose); // the next run starts from it
    QVERIFY(!m_dm->pFIBBackupService1.isActive());
    if (verbose) {
        TfrmVerbose *log = dialog.verboseWindow();
        QVERIFY(log);
        QCOMPARE(log->windowTitle(), QStringLiteral("Протокол резервного копирования"));
        QVERIFY(log->lines()->count() > 20);
        QCOMPARE(log->lines()->currentRow(), log->lines()->count() - 1);
        // the server's English log ends with a Russian line saying how it went
        const QString last = log->lines()->item(log->lines()->count() - 1)->text();
        QVERIFY2(last.startsWith(QStringLiteral("Резервная копия создана: "))
                     && last.contains(QFileInfo(file).fileName())
                     && last.contains(QStringLiteral(" МБ, за ")),
                 qPrintable(last));
        QVERIFY(log->okButton()->isEnabled());
        QPointer<TfrmVerbose> closed = log;
        log->okButton()->click();
        QTRY_VERIFY(!closed);
        QVERIFY(restoresWithRows(file));
    } else {
        QVERIFY(!dialog.verboseWindow());
        // the server finishes on its own after the dialog returned
        QTRY_VERIFY_WITH_TIMEOUT(restoresWithRows(file), 60000);
    }
}

void tst_Backup::logGoesDuringBackup_data()
{
    QTest::addColumn<bool>("deleted"); // deleted at once, or closed by the user
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

namespace {

// Calls `added` with each child that `parent` gets, as the child is being made.
class ChildWatcher : public QObject
{
public:
    ChildWatcher(QObject *parent, std::function<void(QObject *)> added)
        : QObject(parent)
        , m_added(std::move(added))
    {
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::ChildAdded)
            m_added(static_cast<QChildEvent *>(event)->child());
        return false;
    }

private:
    std::function<void(QObject *)> m_added;
};

} // namespace

// The log window goes while the server still writes lines: the backup runs to its end and
// the lines that come after go nowhere. The window is made after the reader is started and
// goes at the first turn of the event loop that shows the lines.
void tst_Backup::logGoesDuringBackup()
{
    QFETCH(bool, deleted);
    const QString file = m_folder.filePath(
        QStringLiteral("log_%1.fbk").arg(QString::fromLatin1(QTest::currentDataTag())));
    QWidget host;
    TFIBBackupDialogNX dialog(&host);
    dialog.setDatabase(&m_dm->db);
    dialog.setService(&m_dm->pFIBBackupService1);
    whenModal<TFIBBackupDialogNX>(this, [&](TFIBBackupDialogNX *shown) {
        shown->selectFile(file);
        shown->verboseBox()->setChecked(true);
        static_cast<QDialog *>(shown)->accept();
    });
    int gone = 0;
    ChildWatcher watcher(&host, [&](QObject *child) {
        // the log window, not yet fully made: it goes once the event loop turns
        QMetaObject::invokeMethod(
            this,
            [&gone, deleted, log = QPointer<QObject>(child)] {
                auto *window = qobject_cast<TfrmVerbose *>(log.data());
                if (!window)
                    return;
                ++gone;
                if (deleted)
                    delete window;
                else
                    window->close();
            },
            Qt::QueuedConnection);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(gone, 1);
    QVERIFY(!m_dm->pFIBBackupService1.isActive());
    QTRY_VERIFY(!dialog.verboseWindow());
    QVERIFY(restoresWithRows(file));
}

// The program's backup restored by gbak holds the same rows as the register it was made of:
// every table's row count and the digest of all its values.
void tst_Backup::restoreGivesSameRows()
{
    const QString file = m_folder.filePath(QStringLiteral("same_rows.fbk"));
    TFIBBackupDialogNX dialog;
    dialog.setDatabase(&m_dm->db);
    dialog.setService(&m_dm->pFIBBackupService1);
    whenModal<TFIBBackupDialogNX>(this, [&](TFIBBackupDialogNX *shown) {
        shown->selectFile(file);
        shown->verboseBox()->setChecked(true); // the run has ended when the log has
        static_cast<QDialog *>(shown)->accept();
    });
    QVERIFY(dialog.Execute());
    if (TfrmVerbose *log = dialog.verboseWindow())
        log->close();
    const QString restored = restore(file);
    QVERIFY(!restored.isEmpty());

    const QList<TableDigest> original = tableDigests(m_dm->db);
    Db::ConnectionSettings settings = m_test.settings();
    settings.databaseName = restored;
    Db::Database copy(settings);
    copy.open();
    const QList<TableDigest> back = tableDigests(copy);
    QVERIFY(original.size() >= 20);
    QCOMPARE(back.size(), original.size());
    qint64 rows = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
        QCOMPARE(back[i].table, original[i].table);
        QVERIFY2(back[i] == original[i], qPrintable(original[i].table));
        rows += original[i].rows;
    }
    QVERIFY(rows > 2000);

    // one cent in one payment is a difference the comparison sees (and the change log's row
    // for it)
    QVERIFY(copy.execute(QStringLiteral(
        "update PAY set COST = COST + 0.01 where ID = (select min(ID) from PAY)")));
    const QList<TableDigest> changed = tableDigests(copy);
    for (qsizetype i = 0; i < original.size(); ++i) {
        const bool touched = original[i].table == QLatin1String("PAY")
                             || original[i].table == QLatin1String("CHANGE_LOG");
        QCOMPARE(changed[i] == original[i], !touched);
    }
}

QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
