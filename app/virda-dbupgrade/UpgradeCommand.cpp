/*
 * Turns the command line into Options, may restore a backup into a new database, then connects and
 * runs Schema::DatabaseUpgrade, writing and flushing each step line to out. Failure is an
 * exception that carries an exit code and a message. Both parse and run throw it. run's outer
 * handlers turn it, and the upgrade's and the database's own errors, into one err line and an
 * ExitCode.
 */
#include "UpgradeCommand.h"

#include "app/BatchConnection.h"

#include "firms/PaymentImport.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "schema/upgrade/DatabaseUpgrade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace UpgradeCli {

namespace {

// Translations of these messages are looked up under the UpgradeCli context.
QString tr(const char *text)
{
    return QCoreApplication::translate("UpgradeCli", text);
}

struct Failure
{
    ExitCode code;
    QString text;
};

struct Options
{
    QString database;
    QString fromBackup;
    Schema::UpgradeOptions upgrade;
};

// Empty means the option was not given and yields nullopt, while none yields an empty source code,
// so the upgrade can tell "unspecified" from "no source". Any other value is BadArguments.
std::optional<QString> importedSource(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    if (value == QLatin1String("1c8"))
        return Firms::sourceCode(Firms::PaymentSource::Accounting8);
    if (value == QLatin1String("bank"))
        return Firms::sourceCode(Firms::PaymentSource::BankStatement);
    if (value == QLatin1String("none"))
        return QString();
    throw Failure{BadArguments, tr("Укажите --imported-source 1c8, bank или none")};
}

Options parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption database(QStringLiteral("database"),
                                      tr("База данных вместо настроек программы."),
                                      QStringLiteral("D"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    tr("Показать шаги и ничего не менять."));
    const QCommandLineOption noBackup(QStringLiteral("no-backup"),
                                      tr("Не делать резервную копию перед обновлением."));
    const QCommandLineOption imported(QStringLiteral("imported-source"),
                                      tr("Откуда прежняя программа загружала платежи."),
                                      QStringLiteral("1c8|bank|none"));
    const QCommandLineOption fromBackup(QStringLiteral("from-backup"),
                                        tr("Восстановить копию в новую базу --database и "
                                           "обновить её."),
                                        QStringLiteral("FILE.fbk"));
    parser.addOptions({database, dryRun, noBackup, imported, fromBackup});
    // Unknown options or a missing option value make parse fail with the parser's own text.
    if (!parser.parse(arguments))
        throw Failure{BadArguments, parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        throw Failure{
            BadArguments,
            tr("Лишние аргументы: %1").arg(parser.positionalArguments().join(QLatin1Char(' ')))};
    Options options;
    options.database = parser.value(database);
    options.upgrade.dryRun = parser.isSet(dryRun);
    options.upgrade.backup = !parser.isSet(noBackup);
    options.upgrade.importedSource = importedSource(parser.value(imported));
    options.fromBackup = parser.value(fromBackup);
    // --from-backup needs a target --database and cannot be a dry run, since the restore at run's
    // start happens whatever dryRun says.
    if (!options.fromBackup.isEmpty()) {
        if (options.database.isEmpty())
            throw Failure{BadArguments, tr("С --from-backup укажите новую базу: --database "
                                           "НОВЫЙ.fdb")};
        if (options.upgrade.dryRun)
            throw Failure{BadArguments, tr("--from-backup и --dry-run вместе не применяются")};
        options.upgrade.backup = false; // the backup file is the copy
    }
    return options;
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    try {
        const Options options = parse(arguments);
        const auto say = [&out](const QString &line) {
            out << line << QLatin1Char('\n');
            out.flush(); // a watcher sees each step as it starts
        };
        // The restore comes first, so the connection below opens the database it has just created.
        if (!options.fromBackup.isEmpty())
            Schema::restoreBackup(options.fromBackup, App::batchSettings(options.database), say);
        std::unique_ptr<Db::Database> database;
        // Only a failure to connect is rewrapped here. A Db::Error from the restore or the upgrade
        // reaches the outer handler, which gives the same exit code.
        try {
            database = App::connectForBatch(options.database);
        } catch (const Db::Error &error) {
            throw Failure{DatabaseFailed, error.userText()};
        }
        // The upgrade writes its steps through the same say, so its lines follow the restore's in
        // order.
        Schema::DatabaseUpgrade upgrade(*database);
        upgrade.setOutput(say);
        upgrade.run(options.upgrade);
        database->close();
        return Done;
    } catch (const Failure &failure) {
        err << failure.text << QLatin1Char('\n');
        return failure.code;
    } catch (const Schema::UpgradeError &error) {
        err << error.text() << QLatin1Char('\n');
        return error.kind() == Schema::UpgradeError::Refused ? Refused : Failed;
    } catch (const Db::Error &error) {
        err << error.userText() << QLatin1Char('\n');
        return DatabaseFailed;
    }
}

} // namespace UpgradeCli
