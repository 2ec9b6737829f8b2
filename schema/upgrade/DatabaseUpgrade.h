#pragma once

#include "SchemaSteps.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace Db {
class Database;
struct ConnectionSettings;
} // namespace Db

namespace Schema {

// The name of the step that marks the payments an earlier program imported.
inline constexpr char ImportedPaymentsStep[] = "imported-payments";

struct UpgradeOptions
{
    bool dryRun = false; // say what would be done, change nothing
    bool backup = true;  // a backup through the server's service manager before any change
    // The source code (PAY.SOURCE) the earlier program's imported payments get; an empty
    // text leaves them typed by hand; nullopt when not chosen, which the step refuses.
    std::optional<QString> importedSource;
    // Where the server writes the backup; empty: the database file's folder.
    QString backupFolder;
};

// A refusal or failure of the upgrade, with the whole text for the user.
class UpgradeError : public std::exception
{
public:
    enum Kind {
        Refused, // found before any change: nothing was changed
        Failed,  // a backup or a step failed: the database stays at its last whole version
    };

    UpgradeError(Kind kind, const QString &text)
        : m_kind(kind)
        , m_text(text)
        , m_what(text.toUtf8())
    {
    }
    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

// Brings one open database (not owned) to the version of the given steps: reads its version,
// recognises a database without versions by its catalogue, backs it up, then applies each
// step in a transaction of its own that also records it. A step that fails is rolled back
// whole and the upgrade stops there.
class DatabaseUpgrade
{
public:
    using Output = std::function<void(const QString &line)>;

    explicit DatabaseUpgrade(Db::Database &database, QList<Step> steps = builtInSteps());

    void setOutput(Output output) { m_output = std::move(output); }
    // Checks made before any change: the baseline catalogue a database without versions must
    // match, and the catalogue of a new database (objects the steps create may not be there
    // yet). Empty catalogues skip the checks.
    void setCatalogues(const Catalogue &baseline, const Catalogue &current);

    // Returns the number of steps applied. Throws UpgradeError, or Db::Error where the
    // database cannot be read at all.
    int run(const UpgradeOptions &options);

    // The backup file's name: the database's, its version and the time.
    static QString backupFileName(const QString &databaseFile, int version, const QDateTime &now);

private:
    void say(const QString &line) const;
    int startingVersion(bool hasVersions);
    void checkBaseline();
    void checkScripts(const QList<Step> &pending) const;
    void backUp(const UpgradeOptions &options, int version);
    void createVersionTable(bool tableExists);
    void apply(const Step &step, const UpgradeOptions &options, int previous);

    Db::Database &m_database;
    QList<Step> m_steps;
    Output m_output;
    Catalogue m_baseline;
    Catalogue m_current;
};

// Restores a backup file (.fbk, made by this or an older server) through the server's
// service manager into a new database file, which must not exist yet. Throws UpgradeError.
void restoreBackup(const QString &backupFile, const Db::ConnectionSettings &newDatabase,
                   const DatabaseUpgrade::Output &output);

} // namespace Schema
