/*
 * Builds database connection settings for command-line tools without any dialog and opens a
 * connection with them.
 */
#include "BatchConnection.h"

#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"
#include "platform/ui/SettingsStore.h"

namespace App {

std::unique_ptr<Db::Database> connectForBatch(const QString &database)
{
    auto connection = std::make_unique<Db::Database>(batchSettings(database));
    // With the prompt off, refused credentials make open() throw instead of asking.
    connection->setLoginPromptEnabled(false);
    connection->open();
    return connection;
}

Db::ConnectionSettings batchSettings(const QString &database)
{
    Db::ConnectionSettings settings;
    settings.applyAlias(Ui::SettingsStore::aliases().sectionValues(QStringLiteral("virda")));
    if (!database.isEmpty())
        settings.databaseName = database;
    // A set but empty ISC_USER still replaces the stored user.
    if (qEnvironmentVariableIsSet("ISC_USER"))
        settings.userName = qEnvironmentVariable("ISC_USER");
    // The password is always taken from the environment: empty when ISC_PASSWORD is unset.
    settings.password = qEnvironmentVariable("ISC_PASSWORD");
    return settings;
}

} // namespace App
