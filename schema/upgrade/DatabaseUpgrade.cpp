/*
 * Brings a database from its recorded version to the last step's. run reads the version table and
 * refuses a database newer than the steps. A database without versions is first matched against
 * the baseline catalogue, before anything changes. Run then checks the pending scripts and reports
 * the plan. Unless it is a dry run, it backs up, creates and seeds the version table, and applies
 * each step in its own nowait transaction that also inserts that step's version row. Problems
 * found before the first change are UpgradeError::Refused; later ones are Failed, naming the
 * server's message and the version kept.
 */
#include "DatabaseUpgrade.h"

#include "SchemaVersion.h"
#include "SqlScript.h"
#include "UpgradeTexts.h"

#include "platform/db/BackupService.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/RestoreService.h"
#include "platform/db/ScriptStatement.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace Schema {

namespace {

// Shared by createVersionTable and apply; the static list is built once on first use and returned
// by reference.
const QStringList &stepTransaction()
{
    // a step waits for no one: a table in use by another connection fails it at once
    static const QStringList parameters{QStringLiteral("write"), QStringLiteral("concurrency"),
                                        QStringLiteral("nowait")};
    return parameters;
}

// What the server said, else the layer's own text.
QString reason(const Db::Error &error)
{
    // A server message is trimmed; the layer's text is returned as it is.
    return error.serverMessage().isEmpty() ? error.userText() : error.serverMessage().trimmed();
}

// Statements without parameters go through executeAsWritten; parameterised ones, as in
// recordVersion and apply's context setting, through a prepared Query.
void runStatement(Db::Transaction &transaction, const QString &sql,
                  const QVariantList &parameters = {})
{
    if (parameters.isEmpty()) {
        Db::executeAsWritten(transaction, sql);
        return;
    }
    Db::Query query(transaction);
    query.setSql(sql);
    query.setParameters(parameters);
    query.execute();
    if (query.isOpen())
        query.next(); // a select's expressions run when its row is fetched
}

// Inserts inside the caller's transaction, so the version row commits or rolls back with the work
// that made it.
void recordVersion(Db::Transaction &transaction, int version, const QString &name)
{
    runStatement(transaction,
                 QStringLiteral("insert into SCHEMA_VERSION (VERSION, NAME) values (?, ?)"),
                 {version, name});
}

// Objects of the version table may exist after an upgrade stopped while it made the table.
bool isVersionTableEntry(const QString &key)
{
    // A plain substring test: any key naming SCHEMA_VERSION, such as "column SCHEMA_VERSION.NAME",
    // is passed over by checkBaseline.
    return key.contains(QLatin1String("SCHEMA_VERSION"));
}

} // namespace

// Starts from the catalogues built into the program; setCatalogues may replace them before run.
DatabaseUpgrade::DatabaseUpgrade(Db::Database &database, QList<Step> steps)
    : m_database(database)
    , m_steps(std::move(steps))
    , m_baseline(baselineCatalogue())
    , m_current(currentCatalogue())
{
}

void DatabaseUpgrade::setCatalogues(const Catalogue &baseline, const Catalogue &current)
{
    m_baseline = baseline;
    m_current = current;
}

void DatabaseUpgrade::say(const QString &line) const
{
    if (m_output)
        m_output(line);
}

// Version 3 of "/data/firm.fdb" gives "firm-v3-<date>-<time>.fbk"; completeBaseName drops only the
// last suffix, so "a.b.fdb" keeps "a.b".
QString DatabaseUpgrade::backupFileName(const QString &databaseFile, int version,
                                        const QDateTime &now)
{
    return QStringLiteral("%1-v%2-%3.fbk")
        .arg(QFileInfo(databaseFile).completeBaseName())
        .arg(version)
        .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// Everything up to the dry-run return only reads the database, so a refusal there changes nothing;
// the result is 0 when nothing was due or on a dry run.
int DatabaseUpgrade::run(const UpgradeOptions &options)
{
    // Kept apart from recorded so that a version table present without a recorded version is not
    // created again.
    const bool tableExists = hasVersionTable(m_database);
    const std::optional<int> recorded = recordedVersion(m_database);
    const int target = m_steps.isEmpty() ? BaselineVersion : m_steps.constLast().version;
    // A database recording 5 when the last step is 4 is refused rather than run backwards.
    if (recorded && *recorded > target)
        throw UpgradeError(UpgradeError::Refused, Texts::toolOlder().arg(*recorded).arg(target));
    if (recorded) {
        say(Texts::databaseState().arg(m_database.databaseName()).arg(*recorded).arg(target));
    } else {
        say(Texts::noVersionRecorded().arg(m_database.databaseName()).arg(target));
        checkBaseline();
        say(Texts::baselineRecognised());
    }
    // An unversioned database that passed checkBaseline counts as version 1, so every step is
    // pending.
    const int version = recorded.value_or(BaselineVersion);
    QList<Step> pending;
    for (const Step &step : std::as_const(m_steps)) {
        if (step.version > version)
            pending.append(step);
    }
    // An unversioned database with no pending steps still goes on, because it needs the version
    // table and its baseline row.
    if (pending.isEmpty() && recorded) {
        say(Texts::nothingToDo().arg(version));
        return 0;
    }
    // Checked before any backup, so a bad script refuses the whole run.
    checkScripts(pending);
    say(Texts::stepsToApply());
    if (!recorded)
        say(Texts::versionsTable());
    for (const Step &step : std::as_const(pending)) {
        // Printed three digits wide, 7 as "007", like the NNN of step file names.
        say(Texts::stepLine().arg(step.version, 3, 10, QLatin1Char('0')).arg(step.name));
        // A nullopt source refuses even a dry run; an empty text is accepted and reported as
        // leaving the payments typed by hand.
        if (step.name == QLatin1String(ImportedPaymentsStep)) {
            if (!options.importedSource)
                throw UpgradeError(UpgradeError::Refused,
                                   Texts::importedSourceNeeded().arg(step.version).arg(step.name));
            say(options.importedSource->isEmpty()
                    ? Texts::importedSourceNone()
                    : Texts::importedSourceChosen().arg(*options.importedSource));
        }
    }
    if (options.dryRun) {
        say(Texts::dryRunEnd());
        return 0;
    }
    if (options.backup)
        backUp(options, version);
    else
        say(Texts::backupSkipped());
    // Made only after the backup, so the backup holds the database exactly as it was found.
    if (!recorded)
        createVersionTable(tableExists);
    int current = version;
    // current trails one step behind, so a failing step reports the version the database stays at.
    for (const Step &step : std::as_const(pending)) {
        apply(step, options, current);
        current = step.version;
    }
    say(Texts::upgraded().arg(current));
    // Only after a whole upgrade of a database that had no versions; remaining differences from
    // the new-database catalogue are reported, not thrown.
    if (!recorded && !m_current.isEmpty() && current == target) {
        const CatalogueDifference left = compareCatalogues(m_current, readCatalogue(m_database));
        if (!left.isEmpty()) {
            say(Texts::remainingDifferences());
            for (const QString &line : left.lines())
                say(QStringLiteral("  ") + line);
        }
    }
    return int(pending.size());
}

void DatabaseUpgrade::checkBaseline()
{
    // An empty baseline skips every check, the character set included.
    if (m_baseline.isEmpty())
        return;
    const Catalogue actual = readCatalogue(m_database);
    const QString charset = actual.value(QStringLiteral("database charset"));
    // A missing entry gives an empty charset, which is refused like any other.
    if (charset != QLatin1String("UTF8"))
        throw UpgradeError(UpgradeError::Refused, Texts::otherCharset().arg(charset));
    QStringList faults;
    // Only table-shape entries must match; bodies, indexes and rights may differ without a
    // refusal.
    for (auto it = m_baseline.cbegin(); it != m_baseline.cend(); ++it) {
        if (!isTableShape(it.key()))
            continue;
        const auto found = actual.constFind(it.key());
        if (found == actual.cend())
            faults.append(Texts::objectMissing().arg(it.key()));
        else if (found.value() != it.value())
            faults.append(Texts::objectDifferent().arg(it.key(), it.value(), found.value()));
    }
    // what the steps create must not be there already, or a step would stop half way
    static const QStringList created{
        QStringLiteral("table "),     QStringLiteral("column "),   QStringLiteral("generator "),
        QStringLiteral("procedure "), QStringLiteral("function "), QStringLiteral("trigger "),
        QStringLiteral("exception "), QStringLiteral("role "),     QStringLiteral("index ")};
    // An object a step would create that the database already has would stop that step midway;
    // only the listed kinds count, so other entries such as grants are ignored.
    for (auto it = m_current.cbegin(); it != m_current.cend(); ++it) {
        if (m_baseline.contains(it.key()) || !actual.contains(it.key()) ||
            isVersionTableEntry(it.key()))
            continue;
        for (const QString &kind : created) {
            if (it.key().startsWith(kind)) {
                faults.append(Texts::objectInTheWay().arg(it.key()));
                break;
            }
        }
    }
    // Faults are gathered first so the refusal lists every one, a line each.
    if (!faults.isEmpty())
        throw UpgradeError(UpgradeError::Refused,
                           Texts::notBaseline().arg(faults.join(QLatin1Char('\n'))));
}

void DatabaseUpgrade::checkScripts(const QList<Step> &pending) const
{
    for (const Step &step : pending) {
        // Any isql command in a pending step refuses the run, naming the step, the statement's
        // first line and its script line.
        for (const ScriptStatement &statement : splitScript(step.script)) {
            if (isScriptCommand(statement.sql))
                throw UpgradeError(
                    UpgradeError::Refused,
                    Texts::stepHasCommand()
                        .arg(step.version)
                        .arg(step.name, statement.sql.section(QLatin1Char('\n'), 0, 0))
                        .arg(statement.line));
        }
    }
}

void DatabaseUpgrade::backUp(const UpgradeOptions &options, int version)
{
    // With no folder chosen the backup goes beside the database file, as filePart names it.
    const QString folder = options.backupFolder.isEmpty() ? QFileInfo(m_database.filePart()).path()
                                                          : options.backupFolder;
    const QString file = QDir(folder).filePath(
        backupFileName(m_database.filePart(), version, QDateTime::currentDateTime()));
    say(Texts::backupStarted().arg(file));
    try {
        Db::BackupService service;
        service.setConnection(m_database);
        const auto [user, password] = Db::BackupService::credentials(m_database);
        service.setCredentials(user, password);
        service.setBackupFile(file);
        service.setVerbose(true); // the log ends when the backup does
        service.start();
        QString line;
        QString failure;
        // Reading until nextLine returns false waits for the whole log; lines containing ERROR are
        // joined, so a failure seen only in the log still fails the backup.
        while (service.nextLine(&line)) {
            if (line.contains(QLatin1String("ERROR")))
                failure += line.trimmed() + QLatin1Char(' ');
        }
        service.detach();
        if (!failure.isEmpty())
            throw UpgradeError(UpgradeError::Failed, Texts::backupFailed().arg(failure.trimmed()));
    } catch (const Db::Error &error) {
        throw UpgradeError(UpgradeError::Failed, Texts::backupFailed().arg(reason(error)));
    }
    // a file of this machine can be looked at; a server's is the server's word
    if (m_database.serverPart().isEmpty() && QFileInfo(file).size() <= 0)
        throw UpgradeError(UpgradeError::Failed, Texts::backupFailed().arg(Texts::backupEmpty()));
}

void DatabaseUpgrade::createVersionTable(bool tableExists)
{
    // Firebird makes a table at commit: its first row needs a transaction of its own
    try {
        // A table left from a stopped run is not made again; only its baseline row is added.
        if (!tableExists) {
            Db::Transaction transaction(m_database, stepTransaction());
            transaction.start();
            // All statements of versionsScript run in one transaction, committed before the row
            // goes in.
            for (const ScriptStatement &statement : splitScript(versionsScript()))
                runStatement(transaction, statement.sql);
            transaction.commit();
        }
        Db::Transaction transaction(m_database, stepTransaction());
        transaction.start();
        recordVersion(transaction, BaselineVersion, QStringLiteral("baseline"));
        transaction.commit();
    } catch (const Db::Error &error) {
        throw UpgradeError(UpgradeError::Failed,
                           Texts::stepFailed()
                               .arg(BaselineVersion)
                               .arg(QStringLiteral("SCHEMA_VERSION"), reason(error))
                               .arg(1)
                               .arg(BaselineVersion));
    }
    say(Texts::versionsCreated());
}

// previous only feeds the message: the version kept if this step rolls back.
void DatabaseUpgrade::apply(const Step &step, const UpgradeOptions &options, int previous)
{
    say(Texts::stepStarted().arg(step.version).arg(step.name));
    Db::Transaction transaction(m_database, stepTransaction());
    // The script line of the running statement; 0 means the failure came from the context setting,
    // the version row or the commit.
    int line = 0;
    try {
        transaction.start();
        // rdb$set_context keeps the source in a USER_TRANSACTION variable the step's statements
        // can read, for this transaction only; it is set for every step whenever a non-empty
        // source was chosen.
        if (options.importedSource && !options.importedSource->isEmpty())
            runStatement(transaction,
                         QStringLiteral("select rdb$set_context('USER_TRANSACTION', "
                                        "'VIRDA_IMPORTED_SOURCE', ?) from rdb$database"),
                         {*options.importedSource});
        for (const ScriptStatement &statement : splitScript(step.script)) {
            line = statement.line;
            runStatement(transaction, statement.sql);
        }
        line = 0;
        recordVersion(transaction, step.version, step.name);
        transaction.commit();
    } catch (const Db::Error &error) {
        try {
            // Rollback errors are swallowed so that the step's own error is the one reported.
            if (transaction.isActive())
                transaction.rollback();
        } catch (const Db::Error &) {
            // the server drops what was not committed anyway
        }
        throw UpgradeError(UpgradeError::Failed, Texts::stepFailed()
                                                     .arg(step.version)
                                                     .arg(step.name, reason(error))
                                                     .arg(line)
                                                     .arg(previous));
    }
    say(Texts::stepApplied().arg(step.version).arg(step.name));
}

// Only restores into a new database; no upgrade is run on it.
void restoreBackup(const QString &backupFile, const Db::ConnectionSettings &newDatabase,
                   const DatabaseUpgrade::Output &output)
{
    // the server refuses to restore over a file; a file of this machine is checked first so
    // that the message names it plainly
    if (newDatabase.serverPart().isEmpty() && QFileInfo::exists(newDatabase.filePart()))
        throw UpgradeError(UpgradeError::Refused,
                           Texts::restoreTargetExists().arg(newDatabase.filePart()));
    // An empty output says nothing.
    if (output)
        output(Texts::restoreStarted().arg(backupFile, newDatabase.databaseName));
    try {
        Db::restoreBackup(backupFile, newDatabase);
    } catch (const Db::Error &error) {
        throw UpgradeError(UpgradeError::Failed, Texts::restoreFailed().arg(reason(error)));
    }
}

} // namespace Schema
