// Posting 1 000 edited rows through the dataset engine (each row checked to be as it was read,
// then committed and read back, as the register windows post), against the same updates as
// plain statements with a commit each.

#include "BenchSupport.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>

namespace {

constexpr int kRows = 1000;
constexpr int kRounds = 3;

// The firms start with city 'Москва' and no web address, in one transaction committed after the
// last insert.
void fill(const QString &path)
{
    const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
    Db::Transaction transaction(*database, Db::Transaction::defaultParameters());
    Db::Query insert(*database, transaction);
    insert.setSql(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn, city, web) values "
        "(?, 'ООО', ?, ?, ?, ?, 'Москва', null)"));
    for (int id = 1; id <= kRows; ++id) {
        const QString name = QStringLiteral("Фирма %1").arg(id);
        insert.setParameters({id, name, name, 7700000000LL + id, 1027700000000LL + id});
        insert.execute();
    }
    transaction.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    try {
        const QString path = ensureOwnDatabase(
            application.arguments().value(1, QStringLiteral("/tmp/virda-bench")),
            QStringLiteral("post-1000.fdb"), fill);
        const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
        // One transaction serves every round; autocommit posting and commitRetaining commit its
        // work without ending it.
        Db::Transaction transaction(*database, Db::Transaction::defaultParameters());
        double engineMs = 1e12;
        double rawMs = 1e12;
        for (int round = 0; round < kRounds; ++round) {
            // A new dataset each round reads the values that the previous round's statements left,
            // so each row is posted from what is really stored.
            Db::DataSet firms(*database, transaction);
            firms.setSelectSql(QStringLiteral(
                "select id, name, inn, city, web from firm order by id"));
            firms.setUpdateTable(QStringLiteral("FIRM"));
            firms.setKeyFields(QStringLiteral("ID"));
            // Each post commits, as each update below is followed by commitRetaining, so both
            // sides pay one commit per row.
            firms.setAutoCommit(true);
            firms.open();
            // Every row is fetched before the timer starts, so only the posting is measured.
            firms.fetchAll();
            QElapsedTimer timer;
            timer.start();
            for (int row = 0; row < firms.rowCount(); ++row) {
                firms.setCurrentRow(row);
                // The values change with round and row, for example round 1, row 5 gives "Город
                // 1-5" and "firm1005.ru", so each post really alters its row.
                firms.setValue(QStringLiteral("CITY"), QStringLiteral("Город %1-%2").arg(round).arg(row));
                firms.setValue(QStringLiteral("WEB"), QStringLiteral("firm%1.ru").arg(round * kRows + row));
                firms.post();
            }
            engineMs = qMin(engineMs, elapsedMs(timer));

            Db::Query update(*database, transaction);
            update.setSql(QStringLiteral("update firm set city = ?, web = ? where id = ?"));
            timer.start();
            for (int id = 1; id <= kRows; ++id) {
                // The city differs from what the dataset wrote, so each statement changes its row
                // again.
                update.setParameters({QStringLiteral("Тверь %1-%2").arg(round).arg(id),
                                      QStringLiteral("raw%1.ru").arg(id), id});
                update.execute();
                transaction.commitRetaining();
            }
            rawMs = qMin(rawMs, elapsedMs(timer));
        }
        out() << QStringLiteral("posting %1 rows   %2 ms, the same updates as statements %3 ms, "
                                "ratio %4\n")
                     .arg(kRows)
                     .arg(engineMs, 0, 'f', 1)
                     .arg(rawMs, 0, 'f', 1)
                     .arg(engineMs / rawMs, 0, 'f', 2);
        return 0;
    } catch (const Db::Error &error) {
        // Adds the server's own message to the user text, so that a failing statement can be
        // traced.
        out() << error.userText() << QLatin1Char('\n') << error.serverMessage() << QLatin1Char('\n');
    } catch (const std::exception &error) {
        out() << QString::fromUtf8(error.what()) << QLatin1Char('\n');
    }
    return 1;
}
