#pragma once

#include "DemoDataGenerator.h"

#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SqlParameters.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include <functional>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;
#include <memory>
#include <stdexcept>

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

// A database of one benchmark's own in `folder`: a copy of the template that `fill` completes,
// made when missing (a half-made one is never left under the name).
inline QString ensureOwnDatabase(const QString &folder, const QString &fileName,
                                 const std::function<void(const QString &path)> &fill)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(folder);
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    if (!QFile::copy(QStringLiteral(VIRDA_TEMPLATE_DB), building))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    fill(building);
    QFile::rename(building, path);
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

// A dataset's select as the client library takes it: `?` for each named parameter.
inline QByteArray rawStatement(const QString &sql)
{
    return Db::ParsedSql::parse(sql).sql.toUtf8();
}

// Widgets of a benchmark draw offscreen unless a display platform is chosen. Call before the
// application object is made.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs a benchmark on the register in the folder its first argument names (/tmp/virda-bench
// by default; made when missing). What it throws is printed and gives 1.
inline int runOnBenchDatabase(const QStringList &arguments,
                              const std::function<int(Db::Database &, const QString &path)> &bench)
{
    try {
        const QString path =
            ensureBenchDatabase(arguments.value(1, QStringLiteral("/tmp/virda-bench")));
        const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
        return bench(*database, path);
    } catch (const Db::Error &error) {
        out() << error.userText() << QLatin1Char('\n') << error.serverMessage() << QLatin1Char('\n');
    } catch (const std::exception &error) {
        out() << QString::fromUtf8(error.what()) << QLatin1Char('\n');
    }
    return 1;
}

// A program run to its end: its wall time, peak resident memory and exit code (-1 when it
// did not exit by itself).
struct ChildRun
{
    double ms = 0;
    qint64 peakKb = 0;
    int exitCode = -1;
};

inline ChildRun runProcess(const QStringList &arguments)
{
    QList<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments.first().toStdString());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.ms = elapsedMs(timer);
    run.peakKb = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
