/*
 * Tests the firm register window TfrmFirm by driving its datasets, grids, actions and slots
 * directly. Most slots use the shared database that initTestCase seeds: firms 1 and 4 are admitted
 * members, firm 2 was admitted and then excluded, and firm 3 has no decisions. Slots that add rows
 * there mostly delete them again, while slots that drop procedures or import files get a
 * TestDatabase of their own. Message boxes are answered by whenModal callbacks registered before
 * the call that opens them, and error texts are caught by swapping the error presenter.
 */
#include "../framework/RegisterTestBase.h"

#include "firms/AccountingPassword.h"
#include "firms/FirmRules.h"
#include "firms/TfrmFirm.h"

#include "framework/MessageBoxes.h"
#include "framework/WindowDeclaration.h"
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/FooterTotals.h"
#include "platform/ui/DragData.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/SettingsStore.h"

#include "ModalDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace Firms;

namespace {

// Navy marks read-only columns, grey a departed firm's ordinary columns and red a balance owed;
// green appears on the departed firm's balance and insurance days and on firm 1's fund left over.
const QColor navy(0, 0, 128);
const QColor grey(128, 128, 128);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

// The firm register on a small database: members, a departed firm and a firm outside the
// association, with their decisions, account and contacts.
class tst_FirmRegister : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void insuranceDays_data();
    void insuranceDays();
    void undistributedFund_data();
    void undistributedFund();
    void opensWithMembersOnly();
    void unreadableRegisterOpensEmpty();
    void bankStatementImported();
    void accountingUnreachable();
    void colours_data();
    void colours();
    void head();
    void requiredFieldsKeepTheRow();
    void secondFirmWithOneInn();
    void decisionAsksForKindAndDecision();
    void paymentRefreshesTheFirm();
    void deletedPaymentRefreshesTheFirm();
    void tabsWriteOnlyWhatChanged();
    void decisionMadeElsewhereEdited();
    void phoneLeavesTheFirm();
    void bills();
    void billsRefusedForADepartedFirm();
    void billsWithoutFirms();
    void reportVariables();
    void gridOfFirms();
    void panelOpensAgainAfterARefresh();
    void everyTabShowsItsGrid();
    void windowPropertiesKept();

private:
    std::unique_ptr<TfrmFirm> window();
    bool locateFirm(TfrmFirm &window, int id);
    QColor foreground(TfrmFirm &window, int id, const char *field);

    // The context every window() gets: the base's database and transaction, plus the services set
    // in initTestCase.
    Framework::WindowContext m_context;
    // Variables of the last report run, written by the runReport service that initTestCase
    // installs.
    QList<Framework::ReportVariable> m_reported;
};

void tst_FirmRegister::initTestCase()
{
    // Insurance dated one year before today: like the last-day row of insuranceDays, the firm is
    // then at its last insured day.
    const QString yearAgo = isoDate(QDate::currentDate().addYears(-1));
    // An admission by decision 1 with the same vv and odo as the chv row of amount 5000, the dues
    // later tests read. %1 is the firm and %2 the rn, replaced in copies below for firms 1, 2 and
    // 4.
    const QByteArray admission =
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn, vv, odo, "
        "insure_date, insure_sum) values (1, '2020-01-10', 'С', 1, %1, 1, %2, 100, 200, '"
        + yearAgo.toLatin1() + "', 1000)";
    // The generators are set to 100 at the end, so firms and payments that tests add get ids above
    // every seeded one.
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into post (id, name) values (1, 'Генеральный директор')",
        "insert into post (id, name) values (2, 'Главный бухгалтер')",
        "insert into subject (id, name) values (77, 'Москва')",
        "insert into insurer (rn, name) values ('01', 'Страховщик')",
        "insert into chv (vv, odo, virda, amount) values (100, 200, 'С', 5000)",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (2, '2021-02-01', 'С', 1)",
        "insert into firm (id, opf, name, shortname, inn, ogrn, oldcf) values "
            "(1, 'ООО', 'Альфа', 'Альфа', 7700000001, 1027700000001, 1000000)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(2, 'ООО', 'Бета', 'Бета', 7700000002, 1027700000002)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(3, 'ООО', 'Гамма', 'Гамма', 7700000003, 1027700000003)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(4, 'ООО', 'Дельта', 'Дельта', 7700000004, 1027700000004)",
        QByteArray(admission).replace("%1", "1").replace("%2", "1").constData(),
        QByteArray(admission).replace("%1", "2").replace("%2", "2").constData(),
        QByteArray(admission).replace("%1", "4").replace("%2", "4").constData(),
        "insert into p_i (id, date_, business, kind, firm_id, decision_id) values "
            "(2, '2021-02-01', 'С', 1, 2, 2)",
        // the head has no patronymic; a contact without a post comes after those with one
        "insert into person (id, f, i, o, post_id, firm_id) values (11, 'Петров', 'Петр', "
            "null, null, 1)",
        "insert into person (id, f, i, o, post_id, firm_id) values (12, 'Иванов', 'Иван', "
            "null, 2, 1)",
        "insert into pay (id, firm_id, paydate, kind, cost) values (1, 1, '2020-02-01', "
            "'членские', -5000)",
        "set generator GEN_FIRM_ID to 100",
        "set generator GEN_PAY_ID to 100"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The window context uses the base's database and transaction; its services start empty, and
    // only runReport is filled in.
    m_context = {m_database.get(), m_transaction.get(), {}};
    m_context.services.runReport = [this](QAction *, const QList<Framework::ReportVariable> &
                                                          variables, QWidget *) {
        m_reported = variables;
    };
    Framework::setDeclarationProblemsFatal(true);
}

std::unique_ptr<TfrmFirm> tst_FirmRegister::window()
{
    auto built = std::make_unique<TfrmFirm>(m_context);
    // Closing a window, as some slots do, must not delete it, because the unique_ptr deletes it
    // too.
    built->setAttribute(Qt::WA_DeleteOnClose, false);
    return built;
}

bool tst_FirmRegister::locateFirm(TfrmFirm &window, int id)
{
    // False when the firm is not among the rows the current conditions let through, for example
    // departed firm 2 while the active-firms condition is on.
    return window.fdsFirm->locate({QStringLiteral("ID")}, {id});
}

QColor tst_FirmRegister::foreground(TfrmFirm &window, int id, const char *field)
{
    if (!locateFirm(window, id))
        return QColor();
    const Grid::DataSetModel *model = window.DBGridEh1->model();
    for (int column = 0; column < window.DBGridEh1->columnCount(); ++column) {
        // Columns are matched by field name, ignoring case, and the colour is read from the model
        // at the located row. An invalid QColor comes back for no firm, no such column, or no
        // colour set.
        if (window.DBGridEh1->columns().at(column).fieldName.compare(
                QString::fromLatin1(field), Qt::CaseInsensitive) == 0)
            return model->data(model->index(window.fdsFirm->currentRow(), column),
                               Qt::ForegroundRole).value<QColor>();
    }
    return QColor();
}

void tst_FirmRegister::insuranceDays_data()
{
    QTest::addColumn<QDate>("insured");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QVariant>("days");

    QTest::newRow("the last day") << QDate(2023, 5, 10) << QDate(2024, 5, 10) << QVariant(0);
    QTest::newRow("a day late") << QDate(2023, 5, 10) << QDate(2024, 5, 11) << QVariant(-1);
    QTest::newRow("a month left") << QDate(2024, 1, 31) << QDate(2024, 12, 31) << QVariant(31);
    // addYears clamps 29 February 2024 to 28 February 2025, so that day is the last insured one
    // and gives 0.
    QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2025, 2, 28) << QVariant(0);
    // No date gives a null result rather than a number.
    QTest::newRow("no date") << QDate() << QDate(2024, 5, 10) << QVariant();
}

void tst_FirmRegister::insuranceDays()
{
    QFETCH(QDate, insured);
    QFETCH(QDate, today);
    QFETCH(QVariant, days);
    // An invalid date is passed as an empty QVariant.
    QCOMPARE(insureDays(insured.isValid() ? QVariant(insured) : QVariant(), today), days);
}

void tst_FirmRegister::undistributedFund_data()
{
    QTest::addColumn<QVariantList>("amounts"); // OLDCF, VV, ODO, VV_NR, ODO_NR
    QTest::addColumn<QVariant>("delta");

    // The delta is OLDCF less VV, ODO, VV_NR and ODO_NR, with null ones counted as 0: 1000000 -
    // 300000 - 200000 = 500000, and 100 - 10 - 20 - 30 - 40 = 0.
    QTest::newRow("left over") << QVariantList{1000000, 300000, 200000, QVariant(), QVariant()}
                               << QVariant(qint64(500000));
    QTest::newRow("overspent") << QVariantList{1000000, 1200000, 0, QVariant(), QVariant()}
                               << QVariant(qint64(-200000));
    QTest::newRow("not distributed counted") << QVariantList{100, 10, 20, 30, 40}
                                             << QVariant(qint64(0));
    // An old fund that is missing, zero or negative gives a null delta, whatever the other amounts
    // are.
    QTest::newRow("no old fund") << QVariantList{QVariant(), 10, 20, 0, 0} << QVariant();
    QTest::newRow("old fund 0") << QVariantList{0, 10, 20, 0, 0} << QVariant();
    QTest::newRow("old fund negative") << QVariantList{-5, 10, 20, 0, 0} << QVariant();
}

void tst_FirmRegister::undistributedFund()
{
    QFETCH(QVariantList, amounts);
    QFETCH(QVariant, delta);
    QCOMPARE(cfDelta(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4]), delta);
}

// The register opens on the active members; switching both conditions off lists every
// firm, and the count under the names follows.
void tst_FirmRegister::opensWithMembersOnly()
{
    // A window built from the seeded data must declare no problems.
    auto firms = window();
    QVERIFY(firms->declarationProblems().isEmpty());
    firms->show(); // the totals come while the footer shows
    Db::DataSet *data = firms->fdsFirm;
    data->fetchAll();
    QCOMPARE(data->rowCount(), 2); // Альфа, Дельта
    // The window opens on the current month and year, with the year starting at 2000 and ComboBox1
    // hidden.
    QCOMPARE(firms->ComboBox1->currentText(), QStringLiteral("С"));
    QCOMPARE(firms->seM->value(), QDate::currentDate().month());
    QCOMPARE(firms->seYear->value(), QDate::currentDate().year());
    QCOMPARE(firms->seYear->minimum(), 2000);
    QVERIFY(!firms->ComboBox1->isVisibleTo(firms.get()));
    QVERIFY(locateFirm(*firms, 1));
    QCOMPARE(data->value(QStringLiteral("CHVMOUNT")).toInt(), 5000);
    // MemberCalc is the monthly dues times the month number: with dues of 5000, month 2 gives
    // 10000.
    QCOMPARE(data->value(QStringLiteral("MemberCalc")).toLongLong(),
             5000LL * QDate::currentDate().month());
    firms->seM->setValue(2);
    QVERIFY(locateFirm(*firms, 1));
    QCOMPARE(data->value(QStringLiteral("MemberCalc")).toLongLong(), 10000LL);

    const auto count = [&]() -> QString {
        // Footer totals arrive later, so the count waits for them; a timeout returns a text no
        // comparison accepts, and that text shows in the failure message.
        if (!QTest::qWaitFor([&] { return firms->DBGridEh1->footerTotals()->isComplete(); }))
            return QStringLiteral("incomplete");
        return firms->DBGridEh1->footerText(1);
    };
    QCOMPARE(count(), QStringLiteral("2"));
    // With both conditions off, departed firm 2 and firm 3, which has no decisions, join the list.
    data->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    data->setConditionEnabled(QStringLiteral("Действующие"), false);
    data->applyConditions();
    data->fetchAll();
    QCOMPARE(data->rowCount(), 4);
    QCOMPARE(count(), QStringLiteral("4"));
    // the tabs: contacts first
    auto *tabs = qobject_cast<QTabWidget *>(firms->DBGridEh1->detailWidget());
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Контактные лица"));
}

// A register the server cannot read still opens, empty, with the server's word; the reports
// are not listed after that. Detail tabs stay usable and the register can be read again.
void tst_FirmRegister::unreadableRegisterOpensEmpty()
{
    // A database of its own, since the test drops procedures the other slots need.
    TestDatabase broken;
    QVERIFY(broken.isValid());
    const std::unique_ptr<Db::Database> database = broken.connect();
    database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(1, 'ООО', 'Альфа', 'Альфа', 7700000001, 1027700000001)"));
    // the register's membership procedure is missing
    database->queryValue(QStringLiteral("drop procedure ADD_BILLS"));
    database->queryValue(QStringLiteral("drop procedure MEMBER"));
    Db::Transaction transaction(*database);
    Framework::WindowContext context{database.get(), &transaction, {}};
    int reportMenus = 0;
    // Counts how often the window builds its reports menu; an unreadable register must build none.
    context.services.addReports = [&reportMenus](QMenu *, const std::function<void(QAction *)> &) {
        ++reportMenus;
    };
    QStringList shown;
    // Errors go to the list instead of a dialog, so the test neither blocks on them nor misses
    // them.
    Ui::setErrorPresenter([&shown](QWidget *, const QString &text) { shown.append(text); });
    auto firms = std::make_unique<TfrmFirm>(context);
    firms->setAttribute(Qt::WA_DeleteOnClose, false);
    // Building the window reads the register once and reports one failure.
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown.constFirst().isEmpty());
    QVERIFY(!firms->fdsFirm->isActive());
    QCOMPARE(firms->DBGridEh1->model()->rowCount(), 0);
    QCOMPARE(reportMenus, 0);
    QVERIFY(firms->fdsPhone->isActive()); // the tabs open on no firm
    // reading again says so again and leaves the window as it was
    firms->seM->setValue(firms->seM->value() % 12 + 1);
    // The presenter is reset before the checks, because a failing QCOMPARE returns at once and
    // would leave it writing into this function's dead list.
    Ui::setErrorPresenter({});
    QCOMPARE(shown.size(), 2);
    QVERIFY(!firms->fdsFirm->isActive());
    // The window goes first; only then is the transaction it was given committed.
    firms.reset();
    transaction.commit();
}

// A bank statement is read after the question of its period: its payments land in the firms'
// accounts, the log gets a line a row, the count is shown and the register is read again. No
// changes nothing.
void tst_FirmRegister::bankStatementImported()
{
    // A database of its own, so the firm added here and the imported payments stay out of the
    // shared data.
    TestDatabase own;
    QVERIFY(own.isValid());
    const std::unique_ptr<Db::Database> database = own.connect();
    database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(10, 'ООО', 'Стройтрест №1', 'Стройтрест', 7701234567, 1027700000010)"));
    Db::Transaction transaction(*database);
    Framework::WindowContext context{database.get(), &transaction, {}};
    QStringList logged;
    context.services.log = [&logged](const QStringList &lines, bool) { logged += lines; };
    auto firms = std::make_unique<TfrmFirm>(context);
    firms->setAttribute(Qt::WA_DeleteOnClose, false);
    // The year sets the period the import asks about: all of 2024.
    firms->seYear->setValue(2024);
    const QString statement =
        QStringLiteral(VIRDA_BANK_FILES) + QStringLiteral("/statement-1251.txt");
    // Counts payments that carry a source, which only the import writes in this fresh database.
    const auto imported = [&] {
        return database->queryValue(QStringLiteral(
            "select count(*) from pay where source is not null")).toInt();
    };
    QStringList asked;
    // The first round answers No and must import nothing. The second answers Yes, so the count
    // message follows; its callback is registered inside the first one, and only in that round.
    for (const bool yes : {false, true}) {
        whenModal<QMessageBox>(this, [&, yes](QMessageBox *question) {
            asked.append(question->text());
            if (yes) { // the count follows
                whenModal<QMessageBox>(this, [&asked](QMessageBox *count) {
                    asked.append(count->text());
                    count->accept();
                });
            }
            question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        firms->importBankStatement(statement);
        if (!yes)
            QCOMPARE(imported(), 0);
    }
    // Three texts: the question once per round, then the count after the Yes round.
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(0), QStringLiteral("Прочитать поступления с 01.01.2024 по 31.12.2024?"));
    QCOMPARE(asked.at(1), asked.at(0));
    const int unmatched = database->queryValue(QStringLiteral(
        "select count(*) from pay_unmatched")).toInt();
    // every document is counted: the payment, the entrance fee whose kind the bank's rules do
    // not know, the outgoing order, the targeted fee and the document of the year before
    QCOMPARE(unmatched, 1);
    // The count reads 5 documents, split into loaded, sent for review and 3 skipped; here one is
    // loaded and one is unmatched, so 1 + 1 + 3 = 5.
    QCOMPARE(asked.at(2), QStringLiteral("Прочитано 5: загружено %1, на разбор %2, пропущено 3")
                              .arg(imported()).arg(unmatched));
    // The count also ends the log.
    QCOMPARE(logged.constLast(), asked.at(2));
    QCOMPARE(database->queryValue(QStringLiteral(
                 "select list(firm_id || ' ' || paydate || ' ' || kind || ' ' || cost, '; ') "
                 "from pay where source = 'банк'")).toString(),
             QStringLiteral("10 2024-01-09 членские 15000.50"));
    QVERIFY(!logged.isEmpty());
    // a line a payment as staff read it; the statements only in the detailed log
    QCOMPARE(logged.constFirst(),
             QString::fromUtf8("9 янв 2024  Стройтрест  15\u00A0000,50  членские"));
    QVERIFY(!logged.join(QLatin1Char('\n')).contains(QStringLiteral("insert into")));
    // The register is open again after the import.
    QVERIFY(firms->fdsFirm->isActive());
    firms.reset();
    transaction.commit();
}

// 1C 8 out of reach: the user is told, with no password in any text, and nothing is imported;
// the password is asked once in the session (only a refused login drops it).
void tst_FirmRegister::accountingUnreachable()
{
    auto firms = window();
    // The accounting address and user are written to the program settings for this test, and the
    // section is erased afterwards.
    Ui::SettingsStore store = Ui::SettingsStore::program();
    // A loopback address on port 1, where the test expects nothing to answer.
    store.writeString(QStringLiteral("1С"), QStringLiteral("Адрес OData"),
                      QStringLiteral("http://127.0.0.1:1/buh/odata/standard.odata/"));
    store.writeString(QStringLiteral("1С"), QStringLiteral("Пользователь"),
                      QStringLiteral("Бухгалтер"));
    int asked = 0;
    AccountingPassword::setStoreEnabled(false);
    // The asker counts its calls and returns a password whose text the error messages are then
    // searched for.
    AccountingPassword::setAsker([&asked](QWidget *, const QString &) -> std::optional<QString> {
        ++asked;
        return QStringLiteral("секрет-1С");
    });
    QStringList shown;
    Ui::setErrorPresenter([&shown](QWidget *, const QString &text) { shown.append(text); });
    // Two tries in a row: both fail and each shows one message, yet the password is asked for only
    // in the first.
    firms->ToolButton2Click();
    firms->ToolButton2Click();
    Ui::setErrorPresenter({});
    AccountingPassword::setAsker({});
    store.eraseSection(QStringLiteral("1С"));
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.constFirst().contains(QStringLiteral("1С")), qPrintable(shown.constFirst()));
    for (const QString &text : std::as_const(shown))
        QVERIFY2(!text.contains(QStringLiteral("секрет")), qPrintable(text));
    QCOMPARE(asked, 1);
    // Nothing from the accounting side reaches the shared pay table.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where source is not null")).toInt(), 0);
}

void tst_FirmRegister::colours_data()
{
    QTest::addColumn<int>("firm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QColor>("colour");

    // a departed firm is grey but for the balance and the insurance days
    QTest::newRow("departed name") << 2 << "NAME" << grey;
    QTest::newRow("departed balance") << 2 << "BALANS_CHV" << green;
    QTest::newRow("departed insurance") << 2 << "InsureDays" << green;
    QTest::newRow("read-only is navy") << 1 << "STATE" << navy;
    // No colour from the model reads as an invalid QColor.
    QTest::newRow("editable keeps its colour") << 1 << "NAME" << QColor();
    QTest::newRow("balance owed") << 1 << "BALANS_CHV" << red;
    QTest::newRow("fund left over") << 1 << "CFdelta" << green;
    // Firm 4 has no old fund, so its delta is null and shown in the read-only colour.
    QTest::newRow("no old fund") << 4 << "CFdelta" << navy;
}

void tst_FirmRegister::colours()
{
    QFETCH(int, firm);
    QFETCH(QString, field);
    QFETCH(QColor, colour);
    auto firms = window();
    // Firm 2 has left, so it is listed only with the active-firms condition off.
    firms->fdsFirm->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->fdsFirm->applyConditions();
    QCOMPARE(foreground(*firms, firm, field.toLatin1().constData()), colour);
}

void tst_FirmRegister::head()
{
    auto firms = window();
    QVERIFY(locateFirm(*firms, 1));
    // the head without patronymic, and the contact with a post ahead of the one without
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("BOSS")), QVariant(QStringLiteral("Иванов Иван")));
    QVERIFY(locateFirm(*firms, 4));
    // Firm 4 has no contacts, so its head is null.
    QVERIFY(firms->fdsFirm->value(QStringLiteral("BOSS")).isNull());
}

// A firm without its required fields is refused before anything is written; what was typed
// stays.
void tst_FirmRegister::requiredFieldsKeepTheRow()
{
    auto firms = window();
    Db::DataSet *data = firms->fdsFirm;
    data->insert();
    // The new row takes its id from the generator as soon as insert is called, before anything is
    // posted.
    QVERIFY(data->value(QStringLiteral("ID")).toInt() > 0); // the generator at the start
    QCOMPARE(data->value(QStringLiteral("OPF")), QVariant(QStringLiteral("ООО")));
    QCOMPARE(data->value(QStringLiteral("CHECKED")), QVariant(true));
    data->setValue(QStringLiteral("NAME"), QStringLiteral("Новая"));
    try {
        data->post();
        QFAIL("posted without ИНН");
    } catch (const Db::Error &error) {
        QVERIFY2(error.userText().contains(QStringLiteral("ИНН")), qPrintable(error.userText()));
    }
    // The dataset stays in Insert with the typed name, so the user can add the INN and post again.
    QCOMPARE(data->state(), Db::DataSetState::Insert);
    QCOMPARE(data->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Новая")));
    data->cancel();
}

// A second firm with an ИНН already taken names the first; the user may go on or not.
void tst_FirmRegister::secondFirmWithOneInn()
{
    auto firms = window();
    Db::DataSet *data = firms->fdsFirm;
    // The first round declines the duplicate and must leave the row in Insert; the second accepts
    // and posts it.
    for (const bool goOn : {false, true}) {
        data->insert();
        data->setValue(QStringLiteral("NAME"), QStringLiteral("Двойник"));
        data->setValue(QStringLiteral("INN"), 7700000001LL);
        data->setValue(QStringLiteral("OGRN"), 1027700000099LL);
        QString asked;
        whenModal<QMessageBox>(this, [&](QMessageBox *box) {
            asked = box->text();
            box->button(goOn ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The result is compared with the answer given: true only when Yes was clicked.
        const bool posted = Framework::runGuarded(firms.get(), [data] { data->post(); });
        QVERIFY2(asked.contains(QStringLiteral("«Альфа»")), qPrintable(asked));
        QCOMPARE(posted, goOn);
        QCOMPARE(data->state(),
                 goOn ? Db::DataSetState::Browse : Db::DataSetState::Insert);
        if (!goOn)
            data->cancel();
    }
    // Two firms now have that INN: firm 1 and the duplicate posted in the Yes round. The duplicate
    // is then deleted so later slots see only one.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from firm where inn = 7700000001")).toInt(), 2);
    m_database->queryValue(QStringLiteral("delete from firm where name = 'Двойник'"));

    // leaving the new row in the grid asks too; "No" keeps it, with no second message
    data->insert();
    data->setValue(QStringLiteral("NAME"), QStringLiteral("Двойник"));
    data->setValue(QStringLiteral("INN"), 7700000001LL);
    data->setValue(QStringLiteral("OGRN"), 1027700000099LL);
    const int newRow = data->currentRow();
    QStringList shown;
    Ui::setErrorPresenter([&shown](QWidget *, const QString &text) { shown.append(text); });
    bool asked = false;
    whenModal<QMessageBox>(this, [&asked](QMessageBox *box) {
        asked = true;
        box->button(QMessageBox::No)->click();
    });
    Grid::DataSetModel *model = firms->DBGridEh1->model();
    // Editing another row of the grid makes the grid leave the new row, which tries to post it;
    // newRow == 0 ? 1 : 0 picks any row but the new one. Answering No refuses the edit.
    QVERIFY(!model->setData(model->index(newRow == 0 ? 1 : 0, 1), QStringLiteral("Другая"),
                            Qt::EditRole));
    Ui::setErrorPresenter({});
    QVERIFY(asked);
    QCOMPARE(shown, QStringList());
    QCOMPARE(data->state(), Db::DataSetState::Insert);
    QCOMPARE(data->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Двойник")));
    data->cancel();
}

void tst_FirmRegister::decisionAsksForKindAndDecision()
{
    auto firms = window();
    QVERIFY(locateFirm(*firms, 4));
    Db::DataSet *decisions = firms->fdsPI;
    decisions->insert();
    // A new decision takes the current firm's id; KIND -1 stands until a protocol kind is chosen.
    QCOMPARE(decisions->value(QStringLiteral("FIRM_ID")).toInt(), 4);
    QCOMPARE(decisions->value(QStringLiteral("KIND")).toInt(), -1);
    // Id 2 is free for firm 4, whose seeded decision has id 1.
    decisions->setValue(QStringLiteral("ID"), 2);
    decisions->setValue(QStringLiteral("DATE_"), QDate(2021, 2, 1));
    try {
        decisions->post();
        QFAIL("posted without a kind");
    } catch (const Db::Error &error) {
        QCOMPARE(error.userText(), QStringLiteral("Выберите вид протокола и решение"));
    }
    // After the refusal the row is still being inserted and can be completed.
    QCOMPARE(decisions->state(), Db::DataSetState::Insert);
    // The kind and decision are set through their look-up fields by name; decision 2 is the one
    // firm 2's seeded exclusion uses.
    decisions->setValue(QStringLiteral("PKindName"), QStringLiteral("Совет"));
    decisions->setValue(QStringLiteral("DecName"), QStringLiteral("Исключение"));
    decisions->post();
    // the firm row follows its decisions: now departed
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("STATE")),
             QVariant(QStringLiteral("выбывший")));
    // Removing the row takes away the exclusion, leaving firm 4 with only its seeded admission.
    m_database->queryValue(QStringLiteral("delete from p_i where firm_id = 4 and id = 2"));
}

// A payment posted in the account shows at once in the firm's paid and balance columns and
// in their totals.
void tst_FirmRegister::paymentRefreshesTheFirm()
{
    auto firms = window();
    QVERIFY(locateFirm(*firms, 1));
    const Db::Decimal paidBefore =
        firms->fdsFirm->value(QStringLiteral("PAID_CHV")).value<Db::Decimal>();
    Db::DataSet *account = firms->fdsPay;
    // the look-up of the kind keeps its name as declared for its title
    const int kindColumn = firms->DBGridEh8->columnIndex(QStringLiteral("PayKind"));
    QVERIFY(kindColumn >= 0);
    QCOMPARE(firms->DBGridEh8->model()->title(kindColumn).joined(), QStringLiteral("PayKind"));
    account->insert();
    // A new payment defaults to the membership-dues kind and today's date.
    QCOMPARE(account->value(QStringLiteral("KIND")), QVariant(QStringLiteral("членские")));
    QCOMPARE(account->value(QStringLiteral("PAYDATE")).toDate(), QDate::currentDate());
    account->setValue(QStringLiteral("COST"), QStringLiteral("1500"));
    account->post();
    QVERIFY(account->value(QStringLiteral("ID")).toInt() > 0);
    // The firm row stays on firm 1 after it refreshes.
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("ID")).toInt(), 1);
    const Db::Decimal paid = firms->fdsFirm->value(QStringLiteral("PAID_CHV")).value<Db::Decimal>();
    // Decimal units are hundredths: 1500 paid adds 150000 units.
    QCOMPARE(paid.units() - paidBefore.units(), 150000);
    // The seeded charge of -5000 plus 1500 gives -3500.00.
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("BALANS_CHV")).value<Db::Decimal>().toString(),
             QStringLiteral("-3500.00"));
    m_database->queryValue(QStringLiteral("delete from pay where cost = 1500"));
}

// A payment deleted in the account leaves the firm's paid and balance columns as they are
// without it, as a posted one shows in them.
void tst_FirmRegister::deletedPaymentRefreshesTheFirm()
{
    auto firms = window();
    QVERIFY(locateFirm(*firms, 1));
    const QString balanceBefore =
        firms->fdsFirm->value(QStringLiteral("BALANS_CHV")).value<Db::Decimal>().toString();
    Db::DataSet *account = firms->fdsPay;
    account->insert();
    account->setValue(QStringLiteral("COST"), QStringLiteral("700"));
    account->post();
    // The new payment's id, used to find the payment again for the delete.
    const QVariant payment = account->value(QStringLiteral("ID"));
    QVERIFY(firms->fdsFirm->value(QStringLiteral("BALANS_CHV")).value<Db::Decimal>().toString()
            != balanceBefore);
    QVERIFY(account->locate({QStringLiteral("ID")}, {payment}));
    account->deleteRecord();
    // Deleting keeps the firm row on firm 1 and brings its balance text back to what it was.
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("ID")).toInt(), 1);
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("BALANS_CHV")).value<Db::Decimal>().toString(),
             balanceBefore);
}

// The tabs write only what the user changed: an assessment date entered meanwhile in
// "Персоны" and an act loaded meanwhile in "Приказы" stay when a contact's note or an
// inspection's result is edited in the firm window.
void tst_FirmRegister::tabsWriteOnlyWhatChanged()
{
    // An inspection kind, an order and an inspection of firm 1 are added for this test and deleted
    // at its end.
    QVERIFY(m_database->execute(QStringLiteral(
        "insert into checkkind (id, name) values (1, 'Плановая')")));
    QVERIFY(m_database->execute(QStringLiteral(
        "insert into ord (bf, id, y, date_) values ('С', 5, 2024, '2024-06-01')")));
    QVERIFY(m_database->execute(QStringLiteral(
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, kind) values (5, 2024, 1, 'С', "
        "'3', 1)")));
    auto firms = window();
    QVERIFY(locateFirm(*firms, 1));
    QVERIFY(firms->fdsPerson->locate({QStringLiteral("ID")}, {11}));
    // Firm 1 has exactly the one inspection added above.
    QCOMPARE(firms->fdsFirmCheck->rowCount(), 1);
    // other windows, meanwhile
    QVERIFY(m_database->execute(
        QStringLiteral("update person set lastnok = '2024-05-05' where id = 11")));
    QVERIFY(m_database->execute(
        QStringLiteral("update firmcheck set docx = 'PK-act' where ord_id = 5")));

    // Any database error fails the test with both the user text and the server's message.
    try {
        firms->fdsPerson->setValue(QStringLiteral("COMMENT"), QStringLiteral("в отпуске"));
        firms->fdsPerson->post();
        firms->fdsFirmCheck->setValue(QStringLiteral("CHECK_RESULT"),
                                      QStringLiteral("нарушений нет"));
        firms->fdsFirmCheck->post();
    } catch (const Db::Error &error) {
        QFAIL(qPrintable(error.userText() + QLatin1Char(' ') + error.serverMessage()));
    }

    // The assessment date written behind the window's back survives the note posted from the
    // window.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select lastnok || ' ' || comment from person where id = 11")).toString(),
             QStringLiteral("2024-05-05 в отпуске"));
    // iif turns the act's presence into one of two words, so a lost act would read as the no-act
    // word.
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select trim(iif(docx is null, 'без акта', 'с актом')) || ' ' || check_result "
                 "from firmcheck where ord_id = 5")).toString(),
             QStringLiteral("с актом нарушений нет"));
    // The window goes before its rows are deleted, and the person's two fields are set back to
    // null.
    firms.reset();
    QVERIFY(m_database->execute(QStringLiteral("delete from firmcheck where ord_id = 5")));
    QVERIFY(m_database->execute(QStringLiteral("delete from ord where id = 5 and y = 2024")));
    QVERIFY(m_database->execute(QStringLiteral("delete from checkkind where id = 1")));
    QVERIFY(m_database->execute(
        QStringLiteral("update person set lastnok = null, comment = null where id = 11")));
}

// A decision the protocols window made without a decision is edited in "Движение" without
// being asked for one: only a new row is.
void tst_FirmRegister::decisionMadeElsewhereEdited()
{
    QVERIFY(m_database->execute(QStringLiteral(
        "insert into p_i (id, date_, business, kind, firm_id) values (2, '2021-02-01', 'С', 1, "
        "4)")));
    auto firms = window();
    QVERIFY(locateFirm(*firms, 4));
    Db::DataSet *decisions = firms->fdsPI;
    QVERIFY(decisions->locate({QStringLiteral("ID")}, {2}));
    // The row really has no decision, yet posting an edit of VV is allowed.
    QVERIFY(decisions->value(QStringLiteral("DECISION_ID")).isNull());
    decisions->setValue(QStringLiteral("VV"), 300);
    decisions->post();
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select vv from p_i where firm_id = 4 and id = 2")).toInt(), 300);
    firms.reset();
    QVERIFY(m_database->execute(QStringLiteral("delete from p_i where firm_id = 4 and id = 2")));
}

void tst_FirmRegister::phoneLeavesTheFirm()
{
    auto firms = window();
    QVERIFY(locateFirm(*firms, 1));
    int refreshed = 0;
    // Counts refreshes of the firm row.
    connect(firms->fdsFirm, &Db::DataSet::rowDataChanged, firms.get(), [&] { ++refreshed; });
    firms->fdsPhone->insert();
    firms->fdsPhone->setValue(QStringLiteral("NUMER"), QStringLiteral("+7 495 000-00-00"));
    firms->fdsPhone->post();
    // A phone leaves the firm row alone; a new contact refreshes it, since the firm's head comes
    // from its contacts.
    QCOMPARE(refreshed, 0);
    firms->fdsPerson->insert();
    firms->fdsPerson->setValue(QStringLiteral("F"), QStringLiteral("Сидоров"));
    firms->fdsPerson->post();
    QVERIFY(refreshed > 0);
    QVERIFY(firms->fdsPerson->value(QStringLiteral("ID")).toInt() > 0);
    // Deleting every phone is enough here, since the seeded data has none.
    m_database->queryValue(QStringLiteral("delete from phone"));
    m_database->queryValue(QStringLiteral("delete from person where f = 'Сидоров'"));
}

// Bills from this month: the account with "На сегодня" shows those due by today, without it
// all of them; the firm's billed column follows; a second call bills nothing twice.
void tst_FirmRegister::bills()
{
    auto firms = window();
    QVERIFY(locateFirm(*firms, 4));
    // Bills run from this month to December: in April, 13 - 4 = 9 bills.
    const int months = 13 - QDate::currentDate().month();
    const auto stored = [this] {
        return m_database->queryValue(QStringLiteral(
            "select count(*) from pay where firm_id = 4")).toInt();
    };
    firms->aAddBills0->trigger();
    // The label reports the same count as the rows written.
    QCOMPARE(stored(), months);
    QCOMPARE(firms->lbBills->text(), QStringLiteral("Выставлено счетов: %1").arg(months));
    Db::DataSet *account = firms->fdsPay;
    account->fetchAll();
    QCOMPARE(account->rowCount(), 1); // the first of this month
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("ID")).toInt(), 4);
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("BILL_CHV")).value<Db::Decimal>().toString(),
             QStringLiteral("5000.00"));
    // With the due-by-today condition off, every bill of the year is listed.
    account->setConditionEnabled(QStringLiteral("На сегодня"), false);
    account->applyConditions();
    account->fetchAll();
    QCOMPARE(account->rowCount(), months);
    // Neither action bills a month twice: the count stays the same, and the label names the months
    // already billed, ending with December.
    firms->aAddBills->trigger();
    QCOMPARE(stored(), months);
    firms->aAddBills0->trigger();
    QCOMPARE(stored(), months);
    const QString year = QString::number(QDate::currentDate().year());
    QVERIFY2(firms->lbBills->text().startsWith(QStringLiteral("Счета за "))
                 && firms->lbBills->text().endsWith(
                     QStringLiteral("декабрь %1 уже выставлены").arg(year)),
             qPrintable(firms->lbBills->text()));
    m_database->queryValue(QStringLiteral("delete from pay where firm_id = 4"));
}

void tst_FirmRegister::billsRefusedForADepartedFirm()
{
    auto firms = window();
    // Firm 2 is reachable only with the active-firms condition off.
    firms->fdsFirm->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->fdsFirm->applyConditions();
    QVERIFY(locateFirm(*firms, 2));
    QString shown;
    whenModal<QMessageBox>(this, [&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    firms->aAddBills0->trigger();
    // The message gives the reason, and no payment rows are written.
    QVERIFY2(shown.contains(QStringLiteral("Фирма выбыла из ВИРДА")), qPrintable(shown));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select count(*) from pay where firm_id = 2")).toInt(), 0);
}

void tst_FirmRegister::billsWithoutFirms()
{
    auto firms = window();
    // An always-false condition empties the firm list while the account dataset stays open.
    firms->fdsFirm->addCondition(QStringLiteral("никого"), QStringLiteral("1=0"), true);
    firms->fdsFirm->applyConditions();
    QVERIFY(firms->fdsFirm->isEmpty());
    QVERIFY(firms->fdsPay->isActive());
    QString shown;
    whenModal<QMessageBox>(this, [&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    firms->aAddBills0->trigger(); // firm 0: the procedure says it has no dues
    QVERIFY2(shown.contains(QStringLiteral("нет членских взносов")), qPrintable(shown));
}

// A report of the menu "Фирма" gets the firm, the months and the dues as texts; a firm
// without dues gives empty dues.
void tst_FirmRegister::reportVariables()
{
    auto firms = window();
    firms->fdsFirm->setConditionEnabled(QStringLiteral("Члены ВИРДА"), false);
    firms->fdsFirm->setConditionEnabled(QStringLiteral("Действующие"), false);
    firms->fdsFirm->applyConditions();
    QAction item;
    QVERIFY(locateFirm(*firms, 3));
    // Changing the month reads the register again, so firm 3 is located a second time.
    firms->seM->setValue(4);
    QVERIFY(locateFirm(*firms, 3));
    firms->FirmReportClick(&item);
    // Three variables, all as texts: the firm id, the month and the dues; firm 3 has no dues,
    // while firm 1 has 5000.
    QCOMPARE(m_reported.size(), 3);
    QCOMPARE(m_reported[0].name, QStringLiteral("фирма"));
    QCOMPARE(m_reported[0].value, QVariant(QStringLiteral("3")));
    QCOMPARE(m_reported[1].value, QVariant(QStringLiteral("4")));
    QCOMPARE(m_reported[2].name, QStringLiteral("цена"));
    QCOMPARE(m_reported[2].value, QVariant(QString()));
    QVERIFY(locateFirm(*firms, 1));
    firms->FirmReportClick(&item);
    // Firm 1's dues text is 5000, the figure CHVMOUNT showed in opensWithMembersOnly.
    QCOMPARE(m_reported[2].value, QVariant(QStringLiteral("5000")));
}

// The firm grid: its sort mark without re-sorting, its question before a delete, the bill menu
// on the monthly dues, the firm dragged as data, the act shown as there or not.
void tst_FirmRegister::gridOfFirms()
{
    auto firms = window();
    Grid::DBGrid *grid = firms->DBGridEh1;
    QVERIFY(grid->confirmsDelete());
    int dues = -1;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->columns().at(column).fieldName == QLatin1String("CHVMOUNT"))
            dues = column;
    }
    QVERIFY(dues >= 0);
    // Only the monthly dues column carries the bills menu, and that menu holds its two actions in
    // this order.
    QCOMPARE(grid->columnMenu(dues), firms->pmPays);
    QCOMPARE(grid->columnMenu(0), nullptr);
    QCOMPARE(firms->pmPays->actions(), QList<QAction *>({firms->aAddBills0, firms->aAddBills}));
    QCOMPARE(firms->aAddBills0->text(), QString::fromUtf8("C\u0447\u0435\u0442\u0430 c \u0442\u0435\u043a\u0443\u0449\u0435\u0433\u043e \u043c\u0435\u0441\u044f\u0446\u0430"));

    std::optional<Ui::FirmDragData> dragged;
    // The drag starter receives the mime data instead of a real drag starting; it reads the firm
    // from the data and then deletes it.
    grid->setDragStarter([&dragged](Grid::DBGrid *, QMimeData *data) {
        dragged = Ui::firmFromMimeData(*data);
        delete data;
    });
    QVERIFY(locateFirm(*firms, 1));
    grid->startRowDrag(firms->fdsFirm->currentRow());
    QVERIFY(dragged);
    // The dragged firm carries its id, its name and its INN as text.
    QCOMPARE(*dragged, (Ui::FirmDragData{1, QStringLiteral("Альфа"), QStringLiteral("7700000001")}));

    // An order and an inspection of firm 1 with an act stored in DOCX.
    m_database->queryValue(QStringLiteral(
        "insert into ord (id, y, bf, date_) values (1, 2024, 'С', '2024-03-01')"));
    m_database->queryValue(QStringLiteral(
        "insert into firmcheck (ord_id, ord_y, firm_id, bf, n, docx) values "
        "(1, 2024, 1, 'С', '12/3', x'504B0304')"));
    // Both the firm row and the inspections are read again, so the new act shows up.
    firms->fdsFirm->refreshRecord();
    firms->fdsFirmCheck->reopen();
    // The DOCX column shows a word rather than its bytes.
    QCOMPARE(firms->fdsFirmCheck->displayText(
                 0, firms->fdsFirmCheck->fieldIndex(QStringLiteral("DOCX"))),
             QStringLiteral("Есть"));
    // Both tables are emptied; the seeded data has rows in neither.
    m_database->queryValue(QStringLiteral("delete from firmcheck"));
    m_database->queryValue(QStringLiteral("delete from ord"));
}

void tst_FirmRegister::panelOpensAgainAfterARefresh()
{
    auto firms = window();
    firms->show();
    Grid::DBGrid *grid = firms->DBGridEh1;
    QVERIFY(locateFirm(*firms, 1));
    // The panel is opened before counting starts, so only the reopening after the refresh is
    // counted.
    QVERIFY(grid->openDetail(firms->fdsFirm->currentRow()));
    int opened = 0;
    connect(grid, &Grid::DBGrid::detailOpened, firms.get(), [&opened] { ++opened; });
    // A change made behind the window's back, picked up only by the refresh.
    m_database->queryValue(QStringLiteral("update firm set license = 'Л-1' where id = 1"));
    firms->fdsFirm->refreshRecord();
    // The refresh reopens the panel once, on the same row, and the new license is read.
    QCOMPARE(opened, 1);
    QCOMPARE(grid->detailRow(), firms->fdsFirm->currentRow());
    QCOMPARE(firms->fdsFirm->value(QStringLiteral("LICENSE")), QVariant(QStringLiteral("Л-1")));
    firms->close();
}

// Each tab of the firm's panel shows its grid, the account under its bill buttons.
void tst_FirmRegister::everyTabShowsItsGrid()
{
    auto firms = window();
    // A fixed size gives the panel room, so a squeezed grid would fail the height check.
    firms->resize(1200, 800);
    firms->show();
    QVERIFY(locateFirm(*firms, 1));
    QVERIFY(firms->DBGridEh1->openDetail(firms->fdsFirm->currentRow()));
    auto *tabs = qobject_cast<QTabWidget *>(firms->DBGridEh1->detailWidget());
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 5);
    // The grids in the order of their tabs; the account grid is second.
    const QList<Grid::DBGrid *> grids = {firms->DBGridEh2, firms->DBGridEh8, firms->DBGridEh3,
                                         firms->DBGridEh4, firms->DBGridEh5};
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QVERIFY2(grids[tab]->isVisible(), qPrintable(tabs->tabText(tab)));
        // More than 50 pixels means the grid is not squeezed out under the controls above it.
        QVERIFY2(grids[tab]->height() > 50, qPrintable(tabs->tabText(tab)));
    }
    firms->close();
}

// The window comes back where and as large as it was left, in its frame of the main window.
void tst_FirmRegister::windowPropertiesKept()
{
    {
        // The stored position and size are written and flushed in their own block, before the
        // window reads them.
        Ui::SettingsStore store = Ui::SettingsStore::windowProperties();
        for (const auto &[key, value] :
             QList<QPair<QString, QString>>{{"Left", "10"}, {"Top", "20"}, {"Width", "600"},
                                            {"Height", "400"}, {"WindowState", "wsNormal"}})
            store.writeString(QStringLiteral("Фирмы"), key, value);
        store.flush();
    }
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    // Created with new because the MDI area takes the window into a frame that owns it.
    auto *firms = new TfrmFirm(m_context);
    QMdiSubWindow *frame = area.addSubWindow(firms);
    firms->show();
    // The frame, not the window, gets the stored geometry: 10, 20, 600 by 400.
    QCOMPARE(frame->geometry(), QRect(10, 20, 600, 400));
    // The stored wsNormal state leaves the frame unmaximised.
    QVERIFY(!frame->isMaximized());
    frame->setGeometry(30, 40, 700, 500);
    // Closing the frame writes its new geometry back under the same section.
    QVERIFY(frame->close());
    // A new store reads what the close wrote.
    const Ui::SettingsStore store = Ui::SettingsStore::windowProperties();
    QCOMPARE(store.readString(QStringLiteral("Фирмы"), QStringLiteral("Width")),
             QStringLiteral("700"));
    QCOMPARE(store.readString(QStringLiteral("Фирмы"), QStringLiteral("Left")),
             QStringLiteral("30"));
}

// QTEST_MAIN builds the QApplication that the widgets need before running the slots.
QTEST_MAIN(tst_FirmRegister)
#include "tst_firmregister.moc"
