// Two register windows against the raw client API in the same run: the orders window
// opening an order of 50 inspections that each hold a 2 MB act (the acts must stay unread
// until viewed), against the same select without the act column; and the persons window's
// first screen on the benchmark register's persons, against the raw full fetch of its
// statement. The orders go to a database of their own beside the register (made when
// missing). Runs offscreen unless a display platform is chosen.

#include "BenchSettingsHome.h"
#include "BenchSupport.h"
#include "RawRegisterFetch.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "registers/TfrmOrd.h"
#include "registers/TfrmPerson.h"

#include <QApplication>
#include <QFile>
#include <QTableView>

namespace {

// kOrder must match the order 7 that ensureOrdersDatabase inserts and the ord_id=7 written into
// both selects.
constexpr int kRuns = 3;
constexpr int kInspections = 50;
constexpr int kActBytes = 2 * 1024 * 1024;
constexpr int kOrder = 7;

// The baseline: every inspection column except DOCX, with bf bound as the only parameter.
const char inspectionsWithoutActs[] =
    "select firmcheck.ORD_ID, firmcheck.ORD_Y, firmcheck.FIRM_ID, firmcheck.BF, firmcheck.N, "
    "firmcheck.KIND, firmcheck.DATE_, firmcheck.CHECK_RESULT from firmcheck join firm on "
    "firm.id=firmcheck.firm_id where bf=? and ord_id=7 and ord_y=2025 order by n";
// Takes every column, DOCX included, so this fetch reads all 50 acts, about 100 MB.
const char inspectionsWithActs[] =
    "select firmcheck.* from firmcheck join firm on firm.id=firmcheck.firm_id where bf=? and "
    "ord_id=7 and ord_y=2025 order by n";

// Runs one statement in the given transaction; the empty default list serves statements without
// placeholders.
void run(Db::Database &database, Db::Transaction &transaction, const QString &sql,
         const QVariantList &parameters = {})
{
    Db::Query query(database, transaction);
    query.setSql(sql);
    query.setParameters(parameters);
    query.execute();
}

// The order of the acts, and a newer empty one the window opens on.
QString ensureOrdersDatabase(const QString &folder)
{
    // Fills order 7 of 2025 with one inspection for each of 50 new firms, adds the empty order 8,
    // and commits once at the end.
    return ensureOwnDatabase(folder, QStringLiteral("orders-acts.fdb"), [](const QString &path) {
        const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
        Db::Transaction transaction(*database);
        run(*database, transaction, QStringLiteral("insert into checkkind (id, name) values (1, 'Плановая')"));
        run(*database, transaction, QStringLiteral(
            "insert into ord (bf, id, y, date_) values ('С', 7, 2025, '2025-03-01')"));
        run(*database, transaction, QStringLiteral(
            "insert into ord (bf, id, y, date_) values ('С', 8, 2025, '2025-04-01')"));
        // One 2 MB buffer of 'a' bytes is reused for every act.
        QByteArray act(kActBytes, 'a');
        for (int firm = 1; firm <= kInspections; ++firm) {
            run(*database, transaction, QStringLiteral(
                "insert into firm (id, opf, name, shortname, inn, ogrn) values (?, 'ООО', ?, ?, "
                "?, ?)"), {firm, QStringLiteral("Фирма %1").arg(firm),
                           QStringLiteral("Фирма %1").arg(firm), 7700000000LL + firm,
                           1027700000000LL + firm});
            // Only the first byte changes, from 1 to 50.
            act[0] = char(firm); // no two acts alike
            run(*database, transaction, QStringLiteral(
                "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind, date_, docx, "
                "check_result) values (7, 2025, ?, 'С', ?, 1, '2025-03-20', ?, ?)"),
                {firm, QString::number(firm), act, QStringLiteral("замечаний нет")});
        }
        transaction.commit();
    });
}

// Times finding order 7 in the orders dataset and fetching all of its inspections; the window is
// built before the timer starts.
double openOrder(Db::Database &database)
{
    Db::Transaction transaction(database);
    const Framework::WindowContext context{&database, &transaction, {}};
    Registers::TfrmOrd orders(context);
    // The window lives on the stack here, so it must not delete itself when closed.
    orders.setAttribute(Qt::WA_DeleteOnClose, false);
    QElapsedTimer timer;
    timer.start();
    orders.pFIBDataSet1->locate({QStringLiteral("ID")}, {kOrder});
    orders.pFIBDataSet2->fetchAll();
    const double ms = elapsedMs(timer);
    // Both checks run after the time is taken, so they do not count; either failure throws.
    if (orders.pFIBDataSet2->rowCount() != kInspections)
        throw std::runtime_error("the order's inspections are not all there");
    const int act = orders.pFIBDataSet2->fieldIndex(QStringLiteral("DOCX"));
    // An act counts as read if any row's DOCX blob is loaded after the full fetch.
    for (int row = 0; row < orders.pFIBDataSet2->rowCount(); ++row) {
        if (orders.pFIBDataSet2->isBlobLoaded(row, act))
            throw std::runtime_error("an act was read without being viewed");
    }
    transaction.commit();
    return ms;
}

// firstScreenMs starts high for the qMin that follows; sql keeps the statement the window ran.
struct PersonsRun
{
    double firstScreenMs = 1e12;
    int firstRows = 0;
    QByteArray sql;
};

// The timer starts before the window is built, so the time covers construction, showing and the
// first paint.
PersonsRun openPersons(Db::Database &database)
{
    PersonsRun result;
    Db::Transaction transaction(database);
    const Framework::WindowContext context{&database, &transaction, {}};
    QElapsedTimer timer;
    timer.start();
    auto *persons = new Registers::TfrmPerson(context);
    persons->setAttribute(Qt::WA_DeleteOnClose, false);
    persons->resize(1400, 900);
    persons->show();
    // Paints at once, without waiting for the event loop, so the time includes a painted screen.
    persons->DBGridEh1->view()->viewport()->repaint();
    result.firstScreenMs = elapsedMs(timer);
    // Counts only the rows the dataset read for its first screen.
    result.firstRows = persons->fdsPerson->rowCount();
    // The statement the dataset actually ran is kept for the raw fetch.
    result.sql = rawStatement(persons->fdsPerson->effectiveSelectSql());
    // With DeleteOnClose off, the window is closed first and then deleted here.
    persons->close();
    delete persons;
    transaction.commit();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QApplication app(argc, argv);
    const BenchSettingsHome home;
    return runOnBenchDatabase(app.arguments(), [](Db::Database &database, const QString &path) {
        // the persons of the register
        RawRegisterFetch raw(path.toUtf8());
        PersonsRun persons;
        double rawPersonsMs = 1e12;
        qint64 rawPersons = 0;
        // Window and raw fetch alternate in each run, so both meet the same cache.
        for (int i = 0; i < kRuns; ++i) {
            const PersonsRun run = openPersons(database);
            persons.firstScreenMs = qMin(persons.firstScreenMs, run.firstScreenMs);
            persons.firstRows = run.firstRows;
            persons.sql = run.sql;
            // The persons statement is fetched with no parameter bytes.
            const FetchTiming fetched = raw.run(run.sql, QByteArray());
            rawPersonsMs = qMin(rawPersonsMs, fetched.totalMs);
            rawPersons = fetched.rows;
        }
        // The count shown is the raw fetch's, the rows of the whole statement.
        out() << QStringLiteral("persons window, %1 persons listed (of its statement), best of %2:\n")
                     .arg(rawPersons)
                     .arg(kRuns);
        out() << QStringLiteral("raw full fetch of its statement   %1 ms\n")
                     .arg(rawPersonsMs, 8, 'f', 1);
        out() << QStringLiteral("first screen painted              %1 ms   ratio %2 (goal 0.2), "
                                "%3 rows read\n")
                     .arg(persons.firstScreenMs, 8, 'f', 1)
                     .arg(persons.firstScreenMs / rawPersonsMs, 0, 'f', 2)
                     .arg(persons.firstRows);

        // an order of acts, in its own database
        const QString ordersPath = ensureOrdersDatabase(
            QFileInfo(path).absolutePath());
        const std::unique_ptr<Db::Database> ordersDatabase = openBenchDatabase(ordersPath);
        RawRegisterFetch rawOrders(ordersPath.toUtf8());
        double openMs = 1e12;
        double withoutActsMs = 1e12;
        double withActsMs = 1e12;
        // 'С' sent as UTF-8 bytes for the bf placeholder of both selects.
        const QByteArray field = QStringLiteral("С").toUtf8();
        for (int i = 0; i < kRuns; ++i) {
            openMs = qMin(openMs, openOrder(*ordersDatabase));
            withoutActsMs = qMin(withoutActsMs,
                                 rawOrders.run(inspectionsWithoutActs, field).totalMs);
            withActsMs = qMin(withActsMs, rawOrders.run(inspectionsWithActs, field).totalMs);
        }
        out() << QStringLiteral("orders window, an order of %1 inspections with %2 MB acts, best "
                                "of %3:\n")
                     .arg(kInspections)
                     .arg(kActBytes / (1024 * 1024))
                     .arg(kRuns);
        out() << QStringLiteral("raw select without the act column %1 ms (with the acts read %2 ms)\n")
                     .arg(withoutActsMs, 8, 'f', 1)
                     .arg(withActsMs, 0, 'f', 1);
        // The window is measured against the select without acts; 30 ms against 25 ms gives 1.20,
        // inside the goal of 1.5.
        out() << QStringLiteral("order opened in the window        %1 ms   ratio %2 (goal 1.5)\n")
                     .arg(openMs, 8, 'f', 1)
                     .arg(openMs / withoutActsMs, 0, 'f', 2);
        return 0;
    });
}
