// Writes the catalogue of a database file (see Catalogue.h) to a text file: the build reads
// the baseline and a new database so that the upgrade can compare a database with them.
// Usage: virda-catalogue DATABASE OUTPUT

#include "Catalogue.h"

#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: virda-catalogue DATABASE OUTPUT\n", stderr);
        return 2;
    }
    try {
        Db::ConnectionSettings settings;
        settings.databaseName = arguments[1];
        settings.userName = QStringLiteral("SYSDBA");
        Db::Database database(settings);
        database.open();
        const QByteArray text = Schema::catalogueText(Schema::readCatalogue(database)).toUtf8();
        database.close();
        QFile out(arguments[2]);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
            return 1;
    } catch (const Db::Error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
