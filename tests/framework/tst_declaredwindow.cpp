/*
 * Tests windows built from declarations. TfrmDeclared hands a DeclaredWindow to the base, which
 * creates its datasets and grids, and then lays out the grids whose parent is the window itself.
 * checkDeclaration finds problems visible in the declaration alone, while problems that need the
 * database show in declarationProblems after the window is built. initTestCase makes problems
 * non-fatal so faulty declarations still build and can be inspected. Given wraps a declaration so
 * it can be row data, and window geometry storage is tested on plain widgets.
 */
#include "RegisterTestBase.h"

#include "framework/ChildFormSettings.h"
#include "framework/TnxChildForm.h"
#include "framework/WindowDeclaration.h"
#include "framework/WindowGeometry.h"

#include "platform/db/DataSet.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/ui/SettingsStore.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace Framework;

namespace {

// A register window built from whatever declaration the test gives it.
class TfrmDeclared : public TnxChildForm
{
    Q_OBJECT

public:
    TfrmDeclared(Db::Database &database, Db::Transaction &transaction, const DeclaredWindow &declared)
        : TnxChildForm(database, transaction)
    {
        // Declared first, so grids() lists every declared grid when the layout is made.
        declare(declared);
        auto *layout = new QVBoxLayout(this);
        for (Grid::DBGrid *grid : grids()) {
            // Grids in a detail panel or a holder have another parent and stay where the
            // declaration put them.
            if (grid->parentWidget() == this)
                layout->addWidget(grid);
        }
        completeCreation();
    }
};

DeclaredDataSet decisions()
{
    return DeclaredDataSet("fdsDecision")
        .select(QStringLiteral("select * from decision order by id"))
        .updateTable("DECISION")
        .keys("ID");
}

DeclaredDataSet kinds()
{
    return DeclaredDataSet("fdsKind").select(QStringLiteral("select * from pkind order by id"));
}

// Protocols with their decisions on firms: a master, a detail and two look-up lists.
DeclaredWindow protocols(const QList<DeclaredField> &decisionFields = {})
{
    // The window name passed here later prefixes the settings sections of its grids.
    return DeclaredWindow("TfrmDeclared")
        .dataSet(decisions())
        .dataSet(kinds())
        .dataSet(DeclaredDataSet("fdsProtocol")
                     .select(QStringLiteral("select * from protocol order by id"))
                     .fields({DeclaredField("ID").title(QStringLiteral("Номер")).width(5),
                              DeclaredField("KIND").hidden(),
                              DeclaredField("KindName").title(QStringLiteral("Вид"))
                                  .kind(Db::FieldKind::Text, 50).lookup("KIND", "fdsKind", "NAME")
                                  .width(40).columnFont([](QFont &font) { font.setBold(true); }),
                              DeclaredField("DATE_").noColumn()}))
        .dataSet(DeclaredDataSet("fdsDecisions")
                     .select(QStringLiteral(
                         "select * from p_i where id = :MAS_ID and kind = :MAS_KIND"))
                     .master("fdsProtocol")
                     .fields(decisionFields))
        .grid(DeclaredGrid("DBGridEh1", "fdsProtocol")
                  .detailTabs({{QStringLiteral("Решения"), "DBGridEh2"},
                               {QStringLiteral("Справочник"), "DBGridEh3"}},
                              200))
        .grid(DeclaredGrid("DBGridEh2", "fdsDecisions"))
        .grid(DeclaredGrid("DBGridEh3", "fdsDecision").holder("QGroupBox"));
}

// A declaration as test data.
struct Given
{
    // QFETCH of a registered metatype needs a default constructor; it makes a window with an empty
    // name.
    Given() : window("") {}
    Given(const DeclaredWindow &declared) : window(declared) {}
    DeclaredWindow window;
};

// Each column's title with its parts joined, as "Прим.|текст" gives "Прим., текст".
QStringList titles(const Grid::DBGrid *grid)
{
    QStringList result;
    for (int column = 0; column < grid->columnCount(); ++column)
        result.append(grid->model()->title(column).joined());
    return result;
}

} // namespace

// Registers Given so the data rows can carry whole declarations.
Q_DECLARE_METATYPE(Given)

// Declared windows: what the declaration builds, and every name it uses checked.
class tst_DeclaredWindow : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesTheDeclarationLacks_data();
    void namesTheDeclarationLacks();
    void namesTheDatabaseLacks_data();
    void namesTheDatabaseLacks();
    void builtFromTheDeclaration();
    void windowProperties_data();
    void windowProperties();
};

void tst_DeclaredWindow::initTestCase()
{
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into pkind (id, name) values (2, 'Правление')",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (7, '2023-03-01', 'С', 2)"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Problems are collected instead of stopping the build, so the tests can build faulty windows.
    setDeclarationProblemsFatal(false);
}

void tst_DeclaredWindow::namesTheDeclarationLacks_data()
{
    QTest::addColumn<Given>("given");
    QTest::addColumn<QString>("problem"); // empty: none

    QTest::newRow("sound") << Given(protocols()) << QString();
    QTest::newRow("look-up in no dataset")
        << Given(protocols({DeclaredField("Name").kind(Db::FieldKind::Text, 20)
                          .lookup("FIRM_ID", "fdsFirms", "NAME")}))
        << QStringLiteral("look-up in the undeclared dataset \"fdsFirms\"");
    QTest::newRow("look-up keys of two lengths")
        << Given(protocols({DeclaredField("Name").lookup("FIRM_ID;KIND", "fdsKind", "NAME")}))
        << QStringLiteral("key lists differ");
    QTest::newRow("master not declared")
        << Given(DeclaredWindow("W").dataSet(decisions().master("fdsNone")))
        << QStringLiteral("undeclared master \"fdsNone\"");
    QTest::newRow("grid on no dataset")
        << Given(DeclaredWindow("W").grid(DeclaredGrid("DBGridEh1", "fdsNone")))
        << QStringLiteral("grid DBGridEh1: undeclared dataset \"fdsNone\"");
    QTest::newRow("column naming no field")
        << Given(DeclaredWindow("W").dataSet(decisions().fields({DeclaredField("NAME")}))
               .grid(DeclaredGrid("DBGridEh1", "fdsDecision").columns({"NAME", "EFECT"})))
        << QStringLiteral("column \"EFECT\" is no declared field");
    QTest::newRow("sort mark on no field")
        << Given(DeclaredWindow("W").dataSet(decisions().fields({DeclaredField("NAME")}))
               .grid(DeclaredGrid("DBGridEh1", "fdsDecision").sortMark("NAMEE")))
        << QStringLiteral("the sort mark's column \"NAMEE\" is no declared field");
    QTest::newRow("panel showing no grid")
        << Given(DeclaredWindow("W").dataSet(decisions())
               .grid(DeclaredGrid("DBGridEh1", "fdsDecision").detail("DBGridEh9", 100)))
        << QStringLiteral("its panel shows the undeclared grid \"DBGridEh9\"");
    QTest::newRow("dataset twice")
        << Given(DeclaredWindow("W").dataSet(decisions()).dataSet(decisions()))
        << QStringLiteral("dataset \"fdsDecision\" is declared twice");
    // Field names are compared without regard to case, so NAME and name clash.
    QTest::newRow("field twice, in other case")
        << Given(DeclaredWindow("W").dataSet(decisions().fields({DeclaredField("NAME"), DeclaredField("name")})))
        << QStringLiteral("is declared twice");
    // A grid may appear in only one panel; the second panel showing DBGridEh3 is reported.
    QTest::newRow("grid in two panels")
        << Given(DeclaredWindow("W").dataSet(decisions())
               .grid(DeclaredGrid("DBGridEh1", "fdsDecision").detail("DBGridEh3", 100))
               .grid(DeclaredGrid("DBGridEh2", "fdsDecision").detail("DBGridEh3", 100))
               .grid(DeclaredGrid("DBGridEh3", "fdsDecision")))
        << QStringLiteral("grid in a panel \"DBGridEh3\" is declared twice");
}

void tst_DeclaredWindow::namesTheDeclarationLacks()
{
    QFETCH(Given, given);
    const DeclaredWindow &declared = given.window;
    QFETCH(QString, problem);
    const QStringList problems = checkDeclaration(declared);
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        return;
    }
    // Each faulty row has exactly one problem, found without the database.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
    // the window is still built, and says what is wrong
    TfrmDeclared window(*m_database, *m_transaction, declared);
    // The built window reports the same problem first; only the first is compared, since building
    // may find more.
    QCOMPARE(window.declarationProblems().mid(0, 1), problems);
}

void tst_DeclaredWindow::namesTheDatabaseLacks_data()
{
    QTest::addColumn<Given>("given");
    QTest::addColumn<QString>("problem"); // empty: none

    QTest::newRow("sound")
        << Given(protocols({DeclaredField("FIRM_ID").hidden(), DeclaredField("COMMENT").width(30)}))
        << QString();
    QTest::newRow("mistyped column")
        << Given(protocols({DeclaredField("COMENT").width(30)}))
        << QStringLiteral("field fdsDecisions.COMENT: the statement selects no such column");
    QTest::newRow("look-up result not in the list")
        << Given(protocols({DeclaredField("DecName").kind(Db::FieldKind::Text, 20)
                          .lookup("DECISION_ID", "fdsDecision", "TITLE")}))
        << QStringLiteral("fdsDecision has no field \"TITLE\"");
    QTest::newRow("look-up key not in the dataset")
        << Given(protocols({DeclaredField("DecName").kind(Db::FieldKind::Text, 20)
                          .lookup("DECISON_ID", "fdsDecision", "NAME")}))
        << QStringLiteral("the look-up key \"DECISON_ID\" is no field");
    QTest::newRow("parameter the master does not give")
        << Given(DeclaredWindow("W").dataSet(kinds())
               .dataSet(DeclaredDataSet("fdsDetail")
                            .select(QStringLiteral("select * from decision where id = :MAS_KIND"))
                            .master("fdsKind")))
        << QStringLiteral("its master fdsKind gives no parameter MAS_KIND");
}

void tst_DeclaredWindow::namesTheDatabaseLacks()
{
    QFETCH(Given, given);
    const DeclaredWindow &declared = given.window;
    QFETCH(QString, problem);
    // These declarations pass the check that needs no database; their faults appear only when the
    // window is built against it.
    QVERIFY(checkDeclaration(declared).isEmpty());
    TfrmDeclared window(*m_database, *m_transaction, declared);
    const QStringList problems = window.declarationProblems();
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        return;
    }
    QVERIFY2(!problems.isEmpty() && problems.first().contains(problem),
             qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_DeclaredWindow::builtFromTheDeclaration()
{
    TfrmDeclared window(*m_database, *m_transaction,
                        protocols({DeclaredField("FIRM_ID").hidden(),
                                   DeclaredField("COMMENT").title(QStringLiteral("Примечание"))
                                       .columnTitle(QStringLiteral("Прим.|текст"))}));
    QVERIFY(window.declarationProblems().isEmpty());
    Grid::DBGrid *protocolGrid = window.grid(QStringLiteral("DBGridEh1"));
    Grid::DBGrid *decisionGrid = window.grid(QStringLiteral("DBGridEh2"));
    QVERIFY(protocolGrid && decisionGrid);

    // the columns: the fields that have one, in their order, with the declared titles and
    // widths; hidden and dialog-only fields have none
    QCOMPARE(titles(protocolGrid), QStringList({"Номер", "Вид"}));
    // Declared widths go through columnWidth, and 40 must come out wider than 5.
    QCOMPARE(protocolGrid->columns().at(0).width, columnWidth(5));
    QCOMPARE(protocolGrid->columns().at(1).width, columnWidth(40));
    QVERIFY(columnWidth(40) > columnWidth(5));
    // The decision grid has a column for COMMENT only; FIRM_ID is hidden, and the column title is
    // shown joined while the field keeps its own title.
    QCOMPARE(titles(decisionGrid), QStringList({"Прим., текст"}));
    QCOMPARE(window.dataSet(QStringLiteral("fdsDecisions"))->findField(QStringLiteral("COMMENT"))
                 ->title,
             QStringLiteral("Примечание"));
    QVERIFY(!window.dataSet(QStringLiteral("fdsProtocol"))->findField(QStringLiteral("KIND"))
                 ->visible);

    // the look-up, the master link and the tabbed detail panel
    Db::DataSet *protocolSet = window.dataSet(QStringLiteral("fdsProtocol"));
    // The first protocol has kind 1, so its look-up gives Совет.
    QCOMPARE(protocolSet->value(QStringLiteral("KindName")), QVariant(QStringLiteral("Совет")));
    QCOMPARE(window.dataSet(QStringLiteral("fdsDecisions"))->master(), protocolSet);
    auto *tabs = qobject_cast<QTabWidget *>(protocolGrid->detailWidget());
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Решения"));
    QCOMPARE(tabs->widget(0), decisionGrid);
    QCOMPARE(tabs->widget(1), window.grid(QStringLiteral("DBGridEh3")));

    // the settings sections follow the declared names, not the class
    QCOMPARE(gridOptionsSection(protocolGrid), QStringLiteral("TfrmDeclaredDBGridEh1"));
    // A grid in a holder takes the holder's class name instead of the window's.
    QCOMPARE(gridOptionsSection(window.grid(QStringLiteral("DBGridEh3"))),
             QStringLiteral("QGroupBoxDBGridEh3"));
    // The layout section uses the declared window name as well.
    QCOMPARE(gridLayoutSection(&window, decisionGrid), QStringLiteral("TfrmDeclaredDBGridEh2"));

    // the declared column font is drawn on top of the common colouring
    const Grid::DataSetModel *model = protocolGrid->model();
    // Column 1 is KindName: its declared bold font is set and the common colouring still gives it
    // a background; column 0 has no font of its own.
    const QVariant bold = model->data(model->index(0, 1), Qt::FontRole);
    QVERIFY(bold.isValid() && bold.value<QFont>().bold());
    QVERIFY(model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
    QVERIFY(!model->data(model->index(0, 0), Qt::FontRole).isValid());
}

void tst_DeclaredWindow::windowProperties_data()
{
    QTest::addColumn<QStringList>("stored"); // key=value
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("as stored")
        << QStringList{"Left=30", "Top=40", "Width=500", "Height=300", "WindowState=wsNormal"}
        << true << QRect(30, 40, 500, 300);
    // Nothing stored: restore returns false and the widget keeps its 10, 10, 200, 100.
    QTest::newRow("nothing stored") << QStringList{} << false << QRect(10, 10, 200, 100);
    // A size that does not parse is refused as a whole: the widget is unchanged and restore
    // returns false.
    QTest::newRow("damaged size")
        << QStringList{"Left=30", "Top=40", "Width=abc", "Height=300"} << false
        << QRect(10, 10, 200, 100);
    // A size beyond any reach is refused the same way.
    QTest::newRow("unreachable size")
        << QStringList{"Left=30", "Top=40", "Width=9999999", "Height=300"} << false
        << QRect(10, 10, 200, 100);
    // A far position is clamped to -20000 and the rest is restored as stored.
    QTest::newRow("place far away is bounded")
        << QStringList{"Left=-99999999", "Top=40", "Width=500", "Height=300"} << true
        << QRect(-20000, 40, 500, 300);
}

void tst_DeclaredWindow::windowProperties()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, restored);
    QFETCH(QRect, geometry);
    // One section per data row, named by its tag, so rows never read each other's values.
    const QString section = QStringLiteral("Окно %1").arg(QTest::currentDataTag());
    {
        Ui::SettingsStore store = Ui::SettingsStore::windowProperties();
        store.eraseSection(section);
        // Each pair is split at its first = into key and value.
        for (const QString &pair : stored)
            store.writeString(section, pair.section(QLatin1Char('='), 0, 0),
                              pair.section(QLatin1Char('='), 1));
        // Flushed and the store released before reading, so the restore sees what was written.
        store.flush();
    }
    QWidget window;
    window.setGeometry(10, 10, 200, 100);
    QCOMPARE(restoreWindowProperties(&window, section), restored);
    QCOMPARE(window.geometry(), geometry);

    // what is stored comes back
    window.setGeometry(60, 70, 400, 250);
    // A round trip: the stored geometry comes back in a fresh widget, and a normal window is
    // stored with state wsNormal.
    storeWindowProperties(&window, section);
    QWidget again;
    QVERIFY(restoreWindowProperties(&again, section));
    QCOMPARE(again.geometry(), QRect(60, 70, 400, 250));
    QCOMPARE(Ui::SettingsStore::windowProperties().readString(section,
                                                              QStringLiteral("WindowState")),
             QStringLiteral("wsNormal"));
}

QTEST_MAIN(tst_DeclaredWindow)
#include "tst_declaredwindow.moc"
