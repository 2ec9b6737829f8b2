// The program's backup of the 20 000-firm register (the service the backup dialog runs),
// its restore by gbak, and the comparison of every table of both: backup time, restore
// time and how many tables hold the same rows.

#include "BenchSupport.h"
#include "TableDigests.h"

#include "platform/db/BackupService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return runOnBenchDatabase(application.arguments(), [](Db::Database &bench,
                                                          const QString &path) {
        // Closed before the copy, so this process holds no attachment to the file being copied.
        bench.close();
        // a copy of its own: other benchmarks may have the register open
        QTemporaryDir folder;
        const QString original = folder.filePath(QStringLiteral("original.fdb"));
        const QString backup = folder.filePath(QStringLiteral("register.fbk"));
        const QString restored = folder.filePath(QStringLiteral("restored.fdb"));
        if (!QFile::copy(path, original))
            throw std::runtime_error("cannot copy the register");
        // The copy gets owner read and write permissions, whatever the source's permissions were,
        // so it can be opened and written.
        QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner);
        const std::unique_ptr<Db::Database> database = openBenchDatabase(original);

        QElapsedTimer timer;
        timer.start();
        Db::BackupService service;
        service.setConnection(*database);
        const auto [user, password] = Db::BackupService::credentials(*database);
        service.setCredentials(user, password);
        service.setBackupFile(backup);
        service.setVerbose(true); // the log ends with the backup
        service.start();
        QString line;
        // The lines are read and thrown away; nextLine returns false once the log ends, and the
        // timer stops there.
        while (service.nextLine(&line)) {
        }
        service.detach();
        const double backupMs = elapsedMs(timer);

        timer.restart();
        QProcess gbak;
        gbak.start(QStandardPaths::findExecutable(QStringLiteral("gbak")),
                   {QStringLiteral("-c"), backup, restored});
        // A gbak that cannot be found or started, or that exits with a nonzero code, makes the
        // benchmark throw.
        if (!gbak.waitForFinished(-1) || gbak.exitCode() != 0)
            throw std::runtime_error("gbak could not restore the backup");
        const double restoreMs = elapsedMs(timer);

        timer.restart();
        // The two lists are compared index by index, so tableDigests must list the tables of both
        // databases in the same order.
        const QList<TableDigest> before = tableDigests(*database);
        const std::unique_ptr<Db::Database> copy = openBenchDatabase(restored);
        const QList<TableDigest> after = tableDigests(*copy);
        const double compareMs = elapsedMs(timer);
        int equal = 0;
        qint64 rows = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            rows += before[i].rows;
            // If the restored list is shorter, its missing tables count as differing instead of
            // being read past the end.
            if (i < after.size() && after[i] == before[i])
                ++equal;
            else
                out() << "differs: " << before[i].table << '\n';
        }
        // Sizes are whole megabytes by integer division, e.g. 15728640 bytes gives 15.
        out() << "backup of the register (" << rows << " rows, "
              << QFileInfo(original).size() / (1024 * 1024) << " MB): "
              << qRound(backupMs) << " ms, backup file "
              << QFileInfo(backup).size() / (1024 * 1024) << " MB\n"
              << "restore by gbak: " << qRound(restoreMs) << " ms\n"
              << "both compared: " << qRound(compareMs) << " ms\n"
              << "tables equal: " << equal << '/' << before.size()
              << (after.size() == before.size() ? "" : " (the restore has another count)")
              << '\n';
        out().flush();
        // The exit code is 0 only when every table matched and both counts agree; extra tables in
        // the restore also give 1.
        return equal == before.size() && after.size() == before.size() ? 0 : 1;
    });
}
