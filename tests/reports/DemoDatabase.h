#pragma once

#include "TestDatabase.h"

#include "DemoDataGenerator.h"

#include "platform/db/Database.h"

#include <memory>

// A demo database made at `path` from the test template, and a connection to it.
inline std::unique_ptr<Db::Database> openDemoDatabase(const QString &path,
                                                      const DemoData::DemoOptions &options)
{
    DemoData::DemoDataGenerator(options).create(TestDatabase::templatePath(), path, false);
    Db::ConnectionSettings settings;
    settings.databaseName = path;
    settings.userName = QStringLiteral("SYSDBA");
    auto database = std::make_unique<Db::Database>(settings);
    database->open();
    return database;
}
