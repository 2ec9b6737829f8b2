// The upgrade of a register database: a baseline database with years of rows brought to the
// current version keeps every row and ends equal to a new database; a second run, a failing
// step, a killed run, a database that is not the baseline and a newer one.

#include "TableDigests.h"
#include "TestDatabase.h"

#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptStatement.h"
#include "platform/db/Transaction.h"
#include "schema/upgrade/Catalogue.h"
#include "schema/upgrade/DatabaseUpgrade.h"
#include "schema/upgrade/SchemaSteps.h"
#include "schema/upgrade/SchemaVersion.h"
#include "schema/upgrade/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Schema;

namespace {

// Opens the file as SYSDBA with no password set here; the queries that follow show whether it
// worked.
std::unique_ptr<Db::Database> openDatabase(const QString &path)
{
    Db::ConnectionSettings settings;
    settings.databaseName = path;
    settings.userName = QStringLiteral("SYSDBA");
    auto database = std::make_unique<Db::Database>(settings);
    database->open();
    return database;
}

// Runs a whole script in one write transaction with nowait locking. Statements from splitScript
// are executed in order and committed together at the end.
void runScript(Db::Database &database, const QString &script)
{
    Db::Transaction transaction(database, {"write", "concurrency", "nowait"});
    transaction.start();
    for (const ScriptStatement &statement : splitScript(script))
        Db::executeAsWritten(transaction, statement.sql);
    transaction.commit();
}

// Reads a file as UTF-8, or returns an empty text when it cannot be opened.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Catalogue differences as one text, empty when the catalogues are equal, so a QCOMPARE with an
// empty string prints every difference on failure.
QString differences(const Catalogue &expected, const Catalogue &actual)
{
    return compareCatalogues(expected, actual).lines().join('\n');
}

} // namespace

class tst_DbUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splitScript_data();
    void splitScript();
    void upgradeCarriesEveryRow_data();
    void upgradeCarriesEveryRow();
    void secondRunChangesNothing();
    void failingStep_data();
    void failingStep();
    void notBaselineIsNamed_data();
    void notBaselineIsNamed();
    void killedUpgradeCompletes();
    void newerDatabaseRefused();
    void fromBackup();
    void olderServersFileExplained();

private:
    // A copy of the filled baseline in the test's folder.
    QString filledCopy(const QString &name);
    // Runs the upgrade program on one database with extra arguments and returns its exit code, or
    // -1 if it runs past five minutes; out and err are set only when it finished.
    int runTool(const QString &database, const QStringList &arguments, QString *out, QString *err);

    QTemporaryDir m_dir;
    // Baseline filled with rows once in initTestCase; each test works on a copy of it.
    QString m_filled;
    Catalogue m_newDatabase; // of a database made by create-database.sh
};

void tst_DbUpgrade::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_filled = m_dir.filePath("filled.fdb");
    // Made readable and writable for the owner, since the database is opened for writing.
    QVERIFY(QFile::copy(VIRDA_BASELINE_DB, m_filled));
    QFile::setPermissions(m_filled, QFile::ReadOwner | QFile::WriteOwner);
    {
        auto database = openDatabase(m_filled);
        // Loads the rows script into the copy, then requires at least 300 rows in each listed
        // table.
        runScript(*database, readText(BASELINE_ROWS_FILE));
        for (const char *table :
             {"FIRM", "PERSON", "PHONE", "PAY", "PROTOCOL", "P_I", "ORD", "FIRMCHECK", "CHECKNP",
              "IBE$REPORTS", "interface", "DECISION", "np", "chv"})
            QVERIFY2(database->queryValue(QString("select count(*) from %1").arg(table)).toInt() >=
                         300,
                     table);
    }
    TestDatabase created;
    QVERIFY(created.isValid());
    // Catalogue of a freshly created database, which every completed upgrade must end equal to.
    m_newDatabase = readCatalogue(*created.connect());
    // what the build read from the template is what the upgrade compares with
    QCOMPARE(differences(currentCatalogue(), m_newDatabase), QString());
    // The version table belongs to the current schema and not to the baseline.
    QVERIFY(currentCatalogue().contains("table SCHEMA_VERSION"));
    QVERIFY(!baselineCatalogue().contains("table SCHEMA_VERSION"));
}

QString tst_DbUpgrade::filledCopy(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // Removed first because QFile::copy fails when the target exists; an empty return means the
    // copy failed.
    QFile::remove(path);
    if (!QFile::copy(m_filled, path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

int tst_DbUpgrade::runTool(const QString &database, const QStringList &arguments, QString *out,
                           QString *err)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config")); // no stored settings
    environment.insert("HOME", m_dir.path());
    environment.insert("ISC_USER", "SYSDBA");
    // ISC_PASSWORD is removed so no password from the environment reaches the tool.
    environment.remove("ISC_PASSWORD");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(VIRDA_DBUPGRADE_PROGRAM, QStringList{"--database", database} + arguments);
    if (!process.waitForFinished(300000))
        return -1;
    *out = QString::fromUtf8(process.readAllStandardOutput());
    *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

void tst_DbUpgrade::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QList<int>>("lines");
    // Semicolons inside comments, string literals and double-quoted names do not end a statement.
    // Lines count from 1 and give where each statement starts.
    QTest::newRow("terminators in literals and comments")
        << "/* a; b */ select ';' from T; -- c;\nselect \"x;y\" from U;"
        << QStringList{"select ';' from T", "select \"x;y\" from U"} << QList<int>{1, 2};
    QTest::newRow("set term")
        << "create table A (X integer);\n\nset term ^ ;\ncreate trigger T for A as\nbegin\n"
           "  x = 1;\nend^\nset term ; ^\ncommit;"
        << QStringList{"create table A (X integer)",
                       "create trigger T for A as\nbegin\n  x = 1;\nend", "commit"}
        << QList<int>{1, 4, 9};
    QTest::newRow("doubled quote, last statement without terminator")
        << "insert into A values ('it''s; fine');\nupdate A set X = 2"
        << QStringList{"insert into A values ('it''s; fine')", "update A set X = 2"}
        << QList<int>{1, 2};
}

void tst_DbUpgrade::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QFETCH(QList<int>, lines);
    QStringList sql;
    QList<int> starts;
    for (const ScriptStatement &statement : Schema::splitScript(script)) {
        sql.append(statement.sql);
        starts.append(statement.line);
    }
    QCOMPARE(sql, statements);
    QCOMPARE(starts, lines);
    // The last statement counts as a script command exactly when it is commit.
    QCOMPARE(isScriptCommand(sql.last()), sql.last() == "commit");
}

void tst_DbUpgrade::upgradeCarriesEveryRow_data()
{
    QTest::addColumn<QString>("source"); // what --imported-source gives; empty for none
    QTest::newRow("typed by hand") << QString();
    QTest::newRow("1C 8") << QStringLiteral("1С 8");
    QTest::newRow("bank") << QStringLiteral("банк");
}

// Every row of every table keeps every value; the payments of the old imports carry the
// source chosen; the database ends at the current version and equal to a new one.
void tst_DbUpgrade::upgradeCarriesEveryRow()
{
    QFETCH(QString, source);
    const QString path = filledCopy("carried.fdb");
    QMap<QString, QStringList> columns;
    QList<TableDigest> before;
    int payments = 0;
    {
        auto database = openDatabase(path);
        columns = tableColumns(*database);
        before = tableDigests(*database, columns);
        // Counts the positive-cost payments, the ones that must carry the source when one is
        // given.
        payments = database->queryValue("select count(*) from PAY where COST > 0").toInt();
        QVERIFY(payments > 0);
        // The baseline has no recorded version before upgrading.
        QVERIFY(!recordedVersion(*database));
        // A backup folder per data row, so each row's backup files are counted alone.
        const QString backups = m_dir.filePath("backups-" + QString(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(backups));
        QStringList output;
        DatabaseUpgrade upgrade(*database);
        upgrade.setOutput([&output](const QString &line) { output.append(line); });
        UpgradeOptions options;
        options.importedSource = source;
        options.backupFolder = backups;
        // run returns the number of steps applied; from the baseline that is every built-in step.
        QCOMPARE(upgrade.run(options), int(builtInSteps().size()));
        // Exactly one non-empty backup, named after the database file and version 1.
        const QStringList files = QDir(backups).entryList({"carried-v1-*.fbk"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(QFileInfo(QDir(backups).filePath(files.first())).size() > 0);
        QVERIFY2(output.join('\n').contains(
                     QString("База данных обновлена до версии %1.").arg(currentVersion())),
                 qPrintable(output.join('\n')));
    }
    // Reopened after the upgrade object and the first connection are gone, so the checks see only
    // what was committed.
    auto database = openDatabase(path);
    // Digests over the columns read before the upgrade equal the originals, so no old value
    // changed; columns added by the upgrade fall outside them.
    QCOMPARE(tableDigests(*database, columns), before);
    QCOMPARE(recordedVersion(*database), std::optional<int>(currentVersion()));
    QCOMPARE(differences(m_newDatabase, readCatalogue(*database)), QString());
    const int marked =
        database->queryValue("select count(*) from PAY where SOURCE is not null").toInt();
    // With no source no payment is marked; with one, exactly the positive-cost payments carry it.
    if (source.isEmpty()) {
        QCOMPARE(marked, 0);
    } else {
        QCOMPARE(marked, payments);
        QCOMPARE(
            database
                ->queryValue("select count(*) from PAY where SOURCE = ? and COST > 0", 0, {source})
                .toInt(),
            payments);
    }
    // the upgraded database works as a new one: the change log writes, member counts
    database->queryValue("update FIRM set NICKNAME = 'после обновления' where ID = 1");
    QCOMPARE(database
                 ->queryValue("select count(*) from CHANGE_LOG where TABLE_NAME = 'FIRM' "
                              "and COLUMN_NAME = 'NICKNAME'")
                 .toInt(),
             1);
    QVERIFY(!database->queryValue("select BALANS_CHV from member(1)").isNull());
}

void tst_DbUpgrade::secondRunChangesNothing()
{
    const QString path = filledCopy("twice.fdb");
    auto database = openDatabase(path);
    UpgradeOptions options;
    // The first run skips the backup. The second asks for one but makes none, because there is
    // nothing to do.
    options.backup = false;
    options.importedSource = QString();
    QCOMPARE(DatabaseUpgrade(*database).run(options), int(builtInSteps().size()));
    const QList<TableDigest> once = tableDigests(*database);
    const Catalogue catalogue = readCatalogue(*database);
    QStringList output;
    DatabaseUpgrade again(*database);
    again.setOutput([&output](const QString &line) { output.append(line); });
    options.backup = true; // nothing to do: no backup either
    // A run at the current version applies no steps and returns 0.
    QCOMPARE(again.run(options), 0);
    QVERIFY2(output.join('\n').contains(
                 QString("Обновлять нечего: база данных уже версии %1.").arg(currentVersion())),
             qPrintable(output.join('\n')));
    // No backup of this database appears in the test folder.
    QVERIFY(QDir(m_dir.path()).entryList({"twice-*.fbk"}).isEmpty());
    QCOMPARE(tableDigests(*database), once);
    QCOMPARE(differences(catalogue, readCatalogue(*database)), QString());
}

void tst_DbUpgrade::failingStep_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("refused"); // found before anything changed
    QTest::addColumn<QString>("reason");
    // The server fails the step partway: the first statement had succeeded, but it is rolled back
    // with the rest of the step.
    QTest::newRow("server refuses a statement")
        << "alter table PAY add EXTRA1 integer;\ncreate index IX_BROKEN on NO_SUCH_TABLE (X);"
        << false << "CREATE INDEX IX_BROKEN failed";
    // A data change breaks a rule on NAME after the column and generator were created in the same
    // step.
    QTest::newRow("data that breaks a rule")
        << "alter table FIRM add EXTRA1 integer;\ncreate generator GEN_EXTRA1;\n"
           "update FIRM set NAME = null where ID = 7;"
        << false << "NAME";
    // A commit inside a step is refused before anything runs, with the statement and its line
    // named.
    QTest::newRow("commit inside the step")
        << "alter table PAY add EXTRA1 integer;\ncommit;\ncreate generator GEN_EXTRA1;" << true
        << "«commit» в строке 2";
}

// A failing step is rolled back whole: the database stays at the version before it, none of
// its changes is there, and the message names the step and what the server said.
void tst_DbUpgrade::failingStep()
{
    QFETCH(QString, script);
    QFETCH(bool, refused);
    QFETCH(QString, reason);
    const QString path = filledCopy("failing.fdb");
    auto database = openDatabase(path);
    const QMap<QString, QStringList> columns = tableColumns(*database);
    const QList<TableDigest> before = tableDigests(*database, columns);
    QList<Step> steps = builtInSteps();
    // The broken step takes the version after the built-in ones, and its file name is zero-padded
    // to three digits: for a current version of 12 the file is 013-broken.sql.
    const int broken = currentVersion() + 1;
    steps.append(stepFromFile(QString("%1-broken.sql").arg(broken, 3, 10, QChar('0')), script));
    // The step's version must equal the number in its file name.
    QCOMPARE(steps.last().version, broken);
    UpgradeOptions options;
    options.backup = false;
    // A source is set so the steps before the broken one change PAY rows, which the final
    // comparison leaves out.
    options.importedSource = QStringLiteral("1С 8");
    try {
        DatabaseUpgrade(*database, steps).run(options);
        QFAIL("the broken step was applied");
    } catch (const UpgradeError &error) {
        // Refused means the problem was found before any step ran; Failed means the earlier steps
        // stay committed.
        QCOMPARE(error.kind(), refused ? UpgradeError::Refused : UpgradeError::Failed);
        QVERIFY2(error.text().contains(QString("Шаг %1 (broken)").arg(broken)),
                 qPrintable(error.text()));
        QVERIFY2(error.text().contains(reason), qPrintable(error.text()));
    }
    // Reopened so the catalogue and rows come from what the server kept.
    database->close();
    database = openDatabase(path);
    const Catalogue catalogue = readCatalogue(*database);
    QVERIFY(!catalogue.contains("column PAY.EXTRA1"));
    QVERIFY(!catalogue.contains("column FIRM.EXTRA1"));
    QVERIFY(!catalogue.contains("generator GEN_EXTRA1"));
    // A refused run leaves the baseline as it was: no version table and every row as before.
    if (refused) {
        QVERIFY(!hasVersionTable(*database));
        QCOMPARE(tableDigests(*database, columns), before);
        return;
    }
    // A failed run stops at the last whole step, here the current version, with the catalogue of a
    // new database.
    QCOMPARE(recordedVersion(*database), std::optional<int>(currentVersion()));
    QCOMPARE(differences(m_newDatabase, catalogue), QString());
    // the steps before it were applied and kept: only the imported payments changed
    QMap<QString, QStringList> unchanged = columns;
    unchanged.remove("PAY");
    QList<TableDigest> expected = before;
    expected.removeIf([](const TableDigest &digest) { return digest.table == "PAY"; });
    QCOMPARE(tableDigests(*database, unchanged), expected);
}

void tst_DbUpgrade::notBaselineIsNamed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    // Each change makes the file differ from the baseline in one way, and the error must name the
    // object and how it differs.
    QTest::newRow("column missing") << "alter table FIRM drop NICKNAME"
                                    << "нет: column FIRM.NICKNAME";
    QTest::newRow("other type") << "alter table FIRM alter LICENSE type varchar(100)"
                                << "отличается: column FIRM.LICENSE: нужно «varchar(50)», в "
                                   "базе «varchar(100)»";
    QTest::newRow("procedure missing") << "drop procedure ADD_BILLS"
                                       << "нет: procedure ADD_BILLS";
    // A column that the upgrade would add but which already exists is also a difference.
    QTest::newRow("column added by hand") << "alter table PAY add SOURCE varchar(20)"
                                          << "уже есть, его создаёт обновление: column PAY.SOURCE";
}

// A database without versions is taken for the baseline only when its system tables say so;
// otherwise the tool names what differs and changes nothing.
void tst_DbUpgrade::notBaselineIsNamed()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    const QString path = filledCopy("other.fdb");
    auto database = openDatabase(path);
    // The change is applied and the file reopened, so the catalogue read afterwards is the changed
    // one.
    runScript(*database, change);
    database->close();
    database = openDatabase(path);
    const Catalogue before = readCatalogue(*database);
    const QList<TableDigest> rows = tableDigests(*database);
    UpgradeOptions options;
    options.importedSource = QString();
    try {
        DatabaseUpgrade(*database).run(options);
        QFAIL("a database that is not the baseline was upgraded");
    } catch (const UpgradeError &error) {
        QCOMPARE(error.kind(), UpgradeError::Refused);
        QVERIFY2(error.text().contains(named), qPrintable(error.text()));
        // Refusals also state that nothing was changed, which the checks below confirm for the
        // catalogue, the rows and the backups.
        QVERIFY2(error.text().contains("ничего не изменено"), qPrintable(error.text()));
    }
    QCOMPARE(differences(before, readCatalogue(*database)), QString());
    QCOMPARE(tableDigests(*database), rows);
    // No backup is made for a refused database.
    QVERIFY(QDir(m_dir.path()).entryList({"other-*.fbk"}).isEmpty());
}

// The tool killed while it applies the steps leaves a database at a whole version, and the
// next run completes it.
void tst_DbUpgrade::killedUpgradeCompletes()
{
    const QString path = filledCopy("killed.fdb");
    QMap<QString, QStringList> columns;
    QList<TableDigest> before;
    {
        auto database = openDatabase(path);
        columns = tableColumns(*database);
        before = tableDigests(*database, columns);
    }
    // Built here like runTool's environment, because this process must be watched while it runs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
    environment.insert("HOME", m_dir.path());
    environment.insert("ISC_USER", "SYSDBA");
    QProcess process;
    process.setProcessEnvironment(environment);
    QString seen;
    bool killed = false;
    // Output is gathered as it arrives. The first time step 7 is announced, the tool is killed,
    // and only once.
    connect(&process, &QProcess::readyReadStandardOutput, this, [&] {
        seen += QString::fromUtf8(process.readAllStandardOutput());
        if (!killed && seen.contains("Шаг 7 (")) {
            killed = true;
            process.kill(); // SIGKILL: no handler, no rollback of its own
        }
    });
    // With no backup and the none source, the PAY rows stay unmarked, so the digests can be
    // compared with the originals.
    process.start(VIRDA_DBUPGRADE_PROGRAM,
                  {"--database", path, "--no-backup", "--imported-source", "none"});
    QVERIFY(process.waitForFinished(300000));
    // Fails if the tool finished before step 7 was announced.
    QVERIFY2(killed, qPrintable(seen));
    {
        // steps up to 6 were committed before step 7 was announced; how far the tool got
        // before the signal landed is its own business, but each step is whole or absent
        auto database = openDatabase(path);
        const std::optional<int> version = recordedVersion(*database);
        QVERIFY(version && *version >= 6);
        QCOMPARE(tableDigests(*database, columns), before);
    }
    QString out, err;
    // A second run carries on from wherever the first stopped, exits 0 and reaches the current
    // version.
    QCOMPARE(runTool(path, {"--no-backup", "--imported-source", "none"}, &out, &err), 0);
    QVERIFY2(out.contains(QString("База данных обновлена до версии %1.").arg(currentVersion())),
             qPrintable(out + err));
    auto database = openDatabase(path);
    QCOMPARE(recordedVersion(*database), std::optional<int>(currentVersion()));
    QCOMPARE(tableDigests(*database, columns), before);
    QCOMPARE(differences(m_newDatabase, readCatalogue(*database)), QString());
}

// A database of a later version than the tool knows is refused and left as it is.
void tst_DbUpgrade::newerDatabaseRefused()
{
    TestDatabase newer;
    QVERIFY(newer.isValid());
    QList<TableDigest> rows;
    {
        auto database = newer.connect();
        // A version row one past the current version marks the database as newer than the tool.
        database->queryValue("insert into SCHEMA_VERSION (VERSION, NAME) values (?, 'future')", 0,
                             {currentVersion() + 1});
        rows = tableDigests(*database);
    }
    QString out, err;
    // The tool exits with 2 and names that version in its error output.
    QCOMPARE(runTool(newer.path(), {"--imported-source", "none"}, &out, &err), 2);
    QVERIFY2(err.contains(QString("База данных версии %1 новее этой программы обновления")
                              .arg(currentVersion() + 1)),
             qPrintable(out + err));
    // No backup is written beside the database.
    QVERIFY(QDir(QFileInfo(newer.path()).path()).entryList({"*.fbk"}).isEmpty());
    QCOMPARE(tableDigests(*newer.connect()), rows);
}

// The association's backup, as the old program made it, restored into a new file and
// upgraded; never restored over a file that is there.
void tst_DbUpgrade::fromBackup()
{
    const QString backup = m_dir.filePath("association.fbk");
    QMap<QString, QStringList> columns;
    QList<TableDigest> before;
    {
        auto database = openDatabase(m_filled);
        columns = tableColumns(*database);
        before = tableDigests(*database, columns);
        // A backup of the filled baseline is made through the backup service.
        Db::BackupService service;
        service.setConnection(*database);
        service.setCredentials("SYSDBA", QString());
        service.setBackupFile(backup);
        service.start();
        QString line;
        // Output lines are drained until the service ends; their content is not checked.
        while (service.nextLine(&line)) {
        }
        service.detach();
    }
    QVERIFY(QFileInfo(backup).size() > 0);

    // A file already at the target path must make the tool refuse the restore, exit with 2 and
    // leave the file byte for byte as it was.
    const QString existing = filledCopy("existing.fdb");
    const QByteArray existingBytes = [&] {
        QFile file(existing);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QString out, err;
    QCOMPARE(runTool(existing, {"--from-backup", backup, "--imported-source", "none"}, &out, &err),
             2);
    QVERIFY2(err.contains(QString("Файл %1 уже есть").arg(existing)), qPrintable(out + err));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == existingBytes);

    const QString restored = m_dir.filePath("restored.fdb");
    // A new path is restored from the backup and upgraded, with the source given by its option
    // value.
    QCOMPARE(runTool(restored, {"--from-backup", backup, "--imported-source", "1c8"}, &out, &err),
             0);
    QVERIFY2(out.contains(QString("База данных обновлена до версии %1.").arg(currentVersion())),
             qPrintable(out + err));
    auto database = openDatabase(restored);
    QCOMPARE(recordedVersion(*database), std::optional<int>(currentVersion()));
    // Rows match the baseline over the original columns, so the backup and restore lost nothing.
    QCOMPARE(tableDigests(*database, columns), before);
    QCOMPARE(differences(m_newDatabase, readCatalogue(*database)), QString());
}

// A file an older server wrote (its header names on-disk structure 11) is explained in
// Russian with what to do, not with the engine's text, and left as it is.
void tst_DbUpgrade::olderServersFileExplained()
{
    const QString path = filledCopy("ods11.fdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(18)); // the header page's ODS version: 0x8000 | major
    // Overwrites the version field so the file reads as written by an older server; the rest of
    // the copy is untouched.
    QVERIFY(file.write(QByteArray::fromHex("0b80")) == 2);
    file.close();
    QString out, err;
    // The tool exits with 4 for such a file.
    QCOMPARE(runTool(path, {"--imported-source", "none"}, &out, &err), 4);
    QVERIFY2(err.contains("записан сервером Firebird прежней версии (структура ODS 11, а этот "
                          "сервер открывает только ODS 12)"),
             qPrintable(err));
    QVERIFY2(err.contains("virda-dbupgrade --from-backup"), qPrintable(err));
    // The engine's own English error text must not reach the user.
    QVERIFY2(!err.contains("unsupported"), qPrintable(err));
    // No backup is attempted for a file the server cannot open.
    QVERIFY(QDir(m_dir.path()).entryList({"ods11-*.fbk"}).isEmpty());
}

QTEST_MAIN(tst_DbUpgrade)
#include "tst_dbupgrade.moc"
