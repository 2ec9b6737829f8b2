#pragma once

#include "DemoDataGenerator.h"

#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include <memory>

// What the benchmarks print.
inline QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

inline double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The benchmarks' register: 20 000 firms and 1 000 000 bills and payments, made in `folder`
// when it is not there yet.
inline QString ensureBenchDatabase(const QString &folder)
{
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("firm-register-20k.fdb"));
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(folder);
        DemoData::DemoOptions options;
        options.firms = 20000;
        options.payments = 1000000;
        DemoData::DemoDataGenerator(options).create(QStringLiteral(VIRDA_TEMPLATE_DB), path, true);
    }
    return path;
}

// A connection to the benchmarks' register, as SYSDBA on the embedded engine.
inline std::unique_ptr<Db::Database> openBenchDatabase(const QString &path)
{
    Db::ConnectionSettings settings;
    settings.databaseName = path;
    settings.userName = QStringLiteral("SYSDBA");
    auto database = std::make_unique<Db::Database>(settings);
    database->open();
    return database;
}
