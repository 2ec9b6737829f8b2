/*
 * Qt Test suite that drives the protocols window, the persons window and the dictionary editor
 * against one real database seeded once in initTestCase. Every test builds its windows on the
 * shared m_database and m_transaction from RegisterTestBase, so rows a test posts or changes stay
 * visible to the tests after it, and Qt Test runs these slots in declaration order. Tests that
 * change shared rows restore them at the end (the added person, the renamed protocol kind, the
 * long-titled table), while twoColumnKey leaves chv with one row. Message boxes are answered by
 * handlers armed with whenModal before the action that raises them.
 */
#include "../framework/RegisterTestBase.h"

#include "firms/FirmWindows.h"
#include "framework/RegisterTags.h"
#include "framework/WindowDeclaration.h"
#include "registers/RegisterWindows.h"
#include "registers/TfrmDicEditor.h"
#include "registers/TfrmPerson.h"
#include "registers/TfrmProtocol.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"

#include "ModalDriver.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

using namespace Registers;

// The protocols window and the dictionary editor on a real database.
class tst_Registers : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registration();
    void protocolsAndDecisions();
    void closingWithADecisionPanelOpen_data();
    void closingWithADecisionPanelOpen();
    void personsConditions();
    void personColours_data();
    void personColours();
    void newPersonOfANamesakeFirm();
    void dictionaryList();
    void dictionarySearch();
    void longDictionaryTitle();
    void twoColumnKey();
    void keyAssignedByTheDatabase();
    void unreadableDictionary_data();
    void unreadableDictionary();
    void switchingDictionaryPostsOrStays_data();
    void switchingDictionaryPostsOrStays();

private:
    // Returns each column's title of the grid's model, its parts joined into one string, as in
    // "Переход, ВИРДА".
    static QStringList titles(const Grid::DBGrid *grid);
    // Moves the editor's dictionary list to the row whose NAME equals table; false when no such
    // row is listed.
    static bool choose(TfrmDicEditor &editor, const QString &table);
};

void tst_Registers::initTestCase()
{
    // prepare returns an empty string on success and the failure text otherwise. Protocol 7 is
    // newer than protocol 1 and is kind 2; the two chv rows share VV and VIRDA and differ only in
    // ODO. T_AUTO's trigger fills a missing ID with the generator stepped by 10, so its first row
    // gets 10. Firm 6 has an exclusion (decision 2, effect 2) in protocol 7, firm 5 only an
    // admission. Агеев's last assessment is exactly five years ago, Борисов's a day earlier,
    // Власов has no nrs_id. GEN_PERSON_ID at 100 makes new person keys exceed 100.
    const QString failure = prepare({
        "insert into subject (id, name) values (77, 'Москва')",
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into pkind (id, name) values (2, 'Правление')",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (7, '2023-03-01', 'С', 2)",
        "insert into chv (vv, odo, virda, amount) values (100, 200, 'С', 5000)",
        "insert into chv (vv, odo, virda, amount) values (100, 300, 'С', 6000)",
        "create table NOT_A_DIC (ID integer not null primary key)",
        "create table T_AUTO (ID integer not null primary key, NAME varchar(20))",
        "create generator GEN_T_AUTO",
        "create trigger T_AUTO_BI for T_AUTO before insert as begin "
            "if (new.ID is null) then new.ID = gen_id(GEN_T_AUTO, 10); end",
        "comment on table T_AUTO is 'Автономера (словарь)'",
        "comment on column T_AUTO.NAME is 'Название'",
        "create view V_BROKEN (ID, NAME) as select 1 / 0, 'x' from rdb$database",
        "comment on view V_BROKEN is 'Ясли (словарь)'",
        "insert into firm (id, opf, name, shortname, inn, ogrn, city, subjectid) values "
            "(4, 'ООО', 'Ёлка', 'Ёлка', '7700000004', '1027700000004', 'Москва', 77)",
        // persons: two namesake firms, one a member, one departed
        "insert into decision (id, name, effect) values (2, 'Исключение', 2)",
        "insert into post (id, name) values (1, 'Инженер')",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(5, 'ООО', 'Стройка', 'Стройка-1', 7700000005, 1027700000005)",
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
            "(6, 'ООО', 'Стройка', 'Стройка-2', 7700000006, 1027700000006)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn) values "
            "(1, '2020-01-10', 'С', 1, 5, 1, 5)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id, rn) values "
            "(1, '2020-01-10', 'С', 1, 6, 1, 6)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id) values "
            "(7, '2023-03-01', 'С', 2, 6, 2)",
        "insert into person (id, f, i, nrs_id, firm_id, post_id, lastnok) values "
            "(1, 'Агеев', 'А', 'С-1', 5, 1, dateadd(-5 year to current_date))",
        "insert into person (id, f, i, nrs_id, firm_id, lastnok) values "
            "(2, 'Борисов', 'Б', 'С-2', 5, dateadd(-1 day to dateadd(-5 year to current_date)))",
        "insert into person (id, f, i, nrs_id, firm_id) values (3, 'Власов', 'В', null, 5)",
        "insert into person (id, f, i, nrs_id, firm_id) values (4, 'Глебов', 'Г', 'С-4', 6)",
        "set generator GEN_PERSON_ID to 100"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QStringList tst_Registers::titles(const Grid::DBGrid *grid)
{
    QStringList result;
    // Columns are read by position, so the list follows the grid's display order.
    for (int column = 0; column < grid->columnCount(); ++column)
        result.append(grid->model()->title(column).joined());
    return result;
}

// Every window the libraries register is built on the template database, and its
// declaration names only what it declares.
void tst_Registers::registration()
{
    // Collects each registered window factory by its tag; the registrar fails the test when a tag
    // is registered twice.
    QHash<int, Framework::WindowFactory> rows;
    const Framework::WindowRegistrar registrar = [&rows](int tag, Framework::WindowFactory factory) {
        QVERIFY2(!rows.contains(tag), "two windows registered for one tag");
        rows.insert(tag, factory);
    };
    const Framework::WindowContext context{m_database.get(), m_transaction.get(), {}};
    Firms::registerWindows(registrar, context);
    registerWindows(registrar, context);
    QVERIFY(rows.contains(Framework::tagProtocol));
    QVERIFY(rows.contains(Framework::tagDic));
    // Declaration problems are then read per window through declarationProblems() and reported
    // with the window's tag.
    Framework::setDeclarationProblemsFatal(false);
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        std::unique_ptr<QWidget> window(row.value()());
        auto *form = qobject_cast<Framework::TnxChildForm *>(window.get());
        QVERIFY2(form, qPrintable(QString::number(row.key())));
        QVERIFY2(form->declarationProblems().isEmpty(),
                 qPrintable(form->declarationProblems().join(QLatin1Char('\n'))));
        // Only data sets with tag 0 must be open once the window is built; data sets with other
        // tags are not checked.
        for (Db::DataSet *dataSet : form->dataSets()) {
            if (dataSet->tag() == 0)
                QVERIFY2(dataSet->isActive(), qPrintable(dataSet->objectName()));
        }
    }
    // The two tags must yield the concrete classes, checked through their meta-object class names.
    std::unique_ptr<QWidget> protocols(rows.value(Framework::tagProtocol)());
    std::unique_ptr<QWidget> dictionaries(rows.value(Framework::tagDic)());
    QCOMPARE(protocols->metaObject()->className(), "Registers::TfrmProtocol");
    QCOMPARE(dictionaries->metaObject()->className(), "Registers::TfrmDicEditor");
}

void tst_Registers::protocolsAndDecisions()
{
    TfrmProtocol window(*m_database, *m_transaction);
    QCOMPARE(titles(window.DBGridEh1),
             QStringList({"Номер", "Дата", "Вид протокола", "ВИРДА"}));
    // the decision's marks are titled by their descriptions in the database
    QCOMPARE(titles(window.DBGridEh2).mid(0, 17),
             QStringList({"№", "Дата", "Организация", "Решение", "Примечание", "Переход, ВИРДА",
                          "Переход, перечислено в КФ", "Переход, возвращено",
                          "Переход, подлежит возврату", "Реестровый №", "КФ, ВВ", "КФ, ОДО",
                          "Атомные", "Опасные", "Страховка, дата", "Страховка, сумма", "Срок"}));
    // Column 4 ("Примечание") has no hint, while column 5 carries one from its database
    // description.
    QCOMPARE(window.DBGridEh2->model()->title(4).hint, QString());
    QVERIFY(window.DBGridEh2->model()->title(5).hint.startsWith(QStringLiteral("объединение")));
    QCOMPARE(window.DBGridEh1->detailWidget(), window.DBGridEh2);
    Db::DataSet *protocols = window.fdsProtocol;
    // Protocol 7 (2023-03-01) comes before protocol 1 (2020-01-10).
    QCOMPARE(protocols->value(QStringLiteral("ID")).toInt(), 7); // newest first
    QCOMPARE(protocols->value(QStringLiteral("KindName")), QVariant(QStringLiteral("Правление")));
    QVERIFY(window.pFIBDataSet1->isActive());

    Db::DataSet *decisions = window.pFIBDataSet1;
    // A new decision takes its key fields ID, DATE_, BUSINESS and KIND from the current protocol
    // 7.
    decisions->insert();
    QCOMPARE(decisions->value(QStringLiteral("ID")).toInt(), 7);
    QCOMPARE(decisions->value(QStringLiteral("DATE_")).toDate(), QDate(2023, 3, 1));
    QCOMPARE(decisions->value(QStringLiteral("BUSINESS")), QVariant(QStringLiteral("С")));
    QCOMPARE(decisions->value(QStringLiteral("KIND")).toInt(), 2);
    // Lookup fields set by display text: "Ёлка ООО" must resolve to firm 4 and "Прием" to decision
    // 1, as the query below checks.
    decisions->setValue(QStringLiteral("FirmName"), QStringLiteral("Ёлка ООО"));
    decisions->setValue(QStringLiteral("DecName"), QStringLiteral("Прием"));
    decisions->post();
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select firm_id from p_i where id = 7 and kind = 2 and decision_id = 1")),
             QVariant(4));

    // a new protocol takes today's date, kind 1 and the business field "С"
    protocols->insert();
    QCOMPARE(protocols->value(QStringLiteral("DATE_")).toDate(), QDate::currentDate());
    QCOMPARE(protocols->value(QStringLiteral("KIND")).toInt(), 1);
    QCOMPARE(protocols->value(QStringLiteral("BUSINESS")), QVariant(QStringLiteral("С")));
    // Cancelled so that no new protocol is left for the later tests.
    protocols->cancel();
}

void tst_Registers::closingWithADecisionPanelOpen_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::newRow("closed by the user") << true;
    QTest::newRow("deleted with the main window") << false;
}

// The decisions grid lives in the protocols grid's detail panel; the window goes with the
// panel open, the inner grid focused and its record being edited.
void tst_Registers::closingWithADecisionPanelOpen()
{
    QFETCH(bool, byClose);
    // Makes sure protocol 7 has a decision row for firm 4, whether or not protocolsAndDecisions
    // already posted it, so the detail panel has a record to edit.
    m_database->queryValue(QStringLiteral(
        "update or insert into p_i (id, date_, business, kind, firm_id, decision_id) "
        "values (7, '2023-03-01', 'С', 2, 4, 1) matching (id, date_, business, kind, firm_id)"));
    auto *window = new TfrmProtocol(*m_database, *m_transaction);
    // QPointers become null when their objects are destroyed, which the checks after the close
    // rely on.
    QPointer<TfrmProtocol> alive(window);
    QPointer<Grid::DBGrid> inner(window->DBGridEh2);
    window->resize(900, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Opens the detail panel on the current protocol row; the inner decisions grid must then be a
    // descendant of the outer grid.
    QVERIFY(window->DBGridEh1->openDetail(window->fdsProtocol->currentRow()));
    QCoreApplication::processEvents();
    QVERIFY(inner->isVisible());
    QVERIFY(window->DBGridEh1->isAncestorOf(inner));
    inner->setFocus();
    // Setting a value puts the decisions data set into Edit, leaving a pending change at close
    // time.
    window->pFIBDataSet1->setValue(QStringLiteral("COMMENT"), QStringLiteral("не записано"));
    QCOMPARE(window->pFIBDataSet1->state(), Db::DataSetState::Edit);
    if (byClose) {
        // the unposted comment: «Да», save it
        whenModal<QMessageBox>(this, [](QMessageBox *question) {
            question->button(QMessageBox::Yes)->click();
        });
        QVERIFY(window->close());
        // The window is expected to remove itself through deferred deletion, so pending
        // DeferredDelete events are delivered here before the pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        delete window;
    }
    // Both the window and the inner grid must be gone on either path.
    QVERIFY(!alive);
    QVERIFY(!inner);
    // Delivers events left over from the destruction before the next test starts.
    QCoreApplication::processEvents();
}

bool tst_Registers::choose(TfrmDicEditor &editor, const QString &table)
{
    return editor.fdsDicList->locate({QStringLiteral("NAME")}, {table});
}

// The persons of active members registered as specialists at opening; "Просроченные" keeps
// the overdue and unknown assessments.
void tst_Registers::personsConditions()
{
    TfrmPerson window(Framework::WindowContext{m_database.get(), m_transaction.get(), {}});
    QVERIFY(window.declarationProblems().isEmpty());
    Db::DataSet *persons = window.fdsPerson;
    // Fetches every row first so rowCount counts the whole result and not only the rows read so
    // far.
    const auto surnames = [persons] {
        persons->fetchAll();
        QStringList names;
        for (int row = 0; row < persons->rowCount(); ++row)
            names.append(persons->value(row, persons->fieldIndex(QStringLiteral("F"))).toString());
        return names;
    };
    // With the default conditions only firm 5's persons with an nrs_id remain: Власов has none and
    // Глебов's firm is departed.
    QCOMPARE(surnames(), QStringList({"Агеев", "Борисов"}));
    // Борисов's assessment, a day more than five years old, is overdue; Агеев's, exactly five
    // years old, is not yet.
    persons->setConditionEnabled(QStringLiteral("Просроченные"), true);
    persons->applyConditions();
    QCOMPARE(surnames(), QStringList({"Борисов"}));
    persons->setConditionEnabled(QStringLiteral("Просроченные"), false);
    // Condition names are used exactly as the window declares them; with these three off all four
    // persons appear.
    persons->setConditionEnabled(QStringLiteral("Только действющих членов"), false);
    persons->setConditionEnabled(QStringLiteral("В реестве специалистов"), false);
    persons->applyConditions();
    QCOMPARE(surnames(), QStringList({"Агеев", "Борисов", "Власов", "Глебов"}));
    // the key is the database's
    QVERIFY(!persons->isFieldEditable(0, persons->fieldIndex(QStringLiteral("ID"))));
    // a column without a title of its own goes by its description, not its name
    QCOMPARE(titles(window.DBGridEh1).mid(0, 2), QStringList({"Код", "Фамилия"}));
}

void tst_Registers::personColours_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QColor>("colour");

    // An invalid QColor() in a row means the cell has no foreground colour of its own.
    const QColor red(255, 0, 0);
    // Агеев's next assessment falls on today and is not coloured, while Борисов's, due yesterday,
    // is red.
    QTest::newRow("assessment due today") << "Агеев" << "NEXTNOK" << QColor();
    QTest::newRow("assessment due yesterday") << "Борисов" << "NEXTNOK" << red;
    QTest::newRow("assessment unknown") << "Власов" << "NEXTNOK" << red;
    // Глебов's firm 6 was excluded in protocol 7, so his surname is grey, but his missing
    // assessment is still red.
    QTest::newRow("departed firm") << "Глебов" << "F" << QColor(128, 128, 128);
    QTest::newRow("departed firm, unknown assessment") << "Глебов" << "NEXTNOK" << red;
    QTest::newRow("active firm") << "Власов" << "F" << QColor();
}

void tst_Registers::personColours()
{
    QFETCH(QString, surname);
    QFETCH(QString, field);
    QFETCH(QColor, colour);
    TfrmPerson window(Framework::WindowContext{m_database.get(), m_transaction.get(), {}});
    Db::DataSet *persons = window.fdsPerson;
    // Every condition is switched off so all four persons are in the list and can be located.
    for (Db::Condition condition : persons->conditions())
        persons->setConditionEnabled(condition.name, false);
    persons->applyConditions();
    QVERIFY(persons->locate({QStringLiteral("F")}, {surname}));
    const Grid::DataSetModel *model = window.DBGridEh1->model();
    int column = 0;
    // Finds the grid column bound to the row's field; the colour is read through that column's
    // model index.
    while (window.DBGridEh1->columns().at(column).fieldName != field)
        ++column;
    // The colour comes from the model's ForegroundRole for the current person's row.
    QCOMPARE(model->data(model->index(persons->currentRow(), column), Qt::ForegroundRole)
                 .value<QColor>(),
             colour);
}

// Two firms share a name: the firm chosen by its row is the one stored, and the new person
// stays in the list after its post.
void tst_Registers::newPersonOfANamesakeFirm()
{
    TfrmPerson window(Framework::WindowContext{m_database.get(), m_transaction.get(), {}});
    Db::DataSet *persons = window.fdsPerson;
    Db::DataSet *firms = window.fdsFirm;
    // Firm 6 is located by key because its name "Стройка" also belongs to firm 5.
    QVERIFY(firms->locate({QStringLiteral("ID")}, {6}));
    const int firmRow = firms->currentRow();
    persons->insert();
    persons->setValue(QStringLiteral("F"), QStringLiteral("Дмитриев"));
    // Picks the firm by its row in the lookup data set rather than by its name, which would match
    // both firms.
    persons->setLookupRow(persons->fieldIndex(QStringLiteral("FirmName")), firmRow);
    try {
        // A database error on post fails the test with the error's user text instead of escaping
        // as an exception.
        persons->post();
    } catch (const Db::Error &error) {
        QFAIL(qPrintable(error.userText()));
    }
    // The key comes from GEN_PERSON_ID, set to 100 in initTestCase.
    QVERIFY(persons->value(QStringLiteral("ID")).toInt() > 100);
    QCOMPARE(persons->value(QStringLiteral("F")), QVariant(QStringLiteral("Дмитриев")));
    // The new person belongs to departed firm 6, so its state is "выбывший", and it stays in the
    // list although the default conditions would filter it out.
    QCOMPARE(persons->value(QStringLiteral("STATE")), QVariant(QStringLiteral("выбывший")));
    QCOMPARE(m_database->queryValue(QStringLiteral(
                 "select firm_id from person where f = 'Дмитриев'")), QVariant(6));
    // Removed so the later tests still see exactly four persons.
    m_database->queryValue(QStringLiteral("delete from person where f = 'Дмитриев'"));
}

void tst_Registers::dictionaryList()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    Db::DataSet *list = editor.fdsDicList;
    // All rows are fetched so the titles of every listed dictionary are collected.
    list->fetchAll();
    QStringList shown;
    for (int row = 0; row < list->rowCount(); ++row)
        shown.append(list->value(row, list->fieldIndex(QStringLiteral("TITLE"))).toString());
    // Titles are listed with a trailing space: "Автономера (словарь)" appears as "Автономера ".
    QVERIFY(shown.contains(QStringLiteral("Виды проверок ")));
    QVERIFY(shown.contains(QStringLiteral("Автономера ")));
    // NOT_A_DIC has no table comment, so it is not listed.
    QVERIFY(!list->locate({QStringLiteral("NAME")}, {QStringLiteral("NOT_A_DIC")}));
    QCOMPARE(titles(editor.DBGridEh1), QStringList({"Словарь"}));
    // the first dictionary by title is shown at once; moving shows the next one
    list->first();
    QVERIFY(editor.fdsDic->isActive());
    // The list's NAME is compared trimmed against the table the values data set updates.
    QCOMPARE(editor.fdsDic->updateTable(), list->value(QStringLiteral("NAME")).toString().trimmed());
    QVERIFY(choose(editor, QStringLiteral("PKIND")));
    QCOMPARE(editor.fdsDic->updateTable(), QStringLiteral("PKIND"));
    // The key fields are those of PKIND's primary key.
    QCOMPARE(editor.fdsDic->keyFields(), QStringList({"ID"}));
    QCOMPARE(titles(editor.DBGridEh2), QStringList({"Код", "Вид протокола"}));
    // a column without a description keeps its name; a hint follows " - "
    QVERIFY(choose(editor, QStringLiteral("T_AUTO")));
    // T_AUTO.ID has no comment, so its title is the column name.
    QCOMPARE(titles(editor.DBGridEh2), QStringList({"ID", "Название"}));
    QVERIFY(choose(editor, QStringLiteral("DECISION")));
    QCOMPARE(titles(editor.DBGridEh2), QStringList({"Код", "Решение", "Действие"}));
    QVERIFY(editor.DBGridEh2->model()->title(2).hint.startsWith(QStringLiteral("0 меняет")));
}

// A title of sixty characters is listed whole, and its dictionary shows its rows.
void tst_Registers::longDictionaryTitle()
{
    const QString title = QStringLiteral("Виды работ по реконструкции и капитальному ремонту объектов.");
    // Guards the premise: the title must really be sixty characters long.
    QCOMPARE(title.size(), 60);
    for (const QString &sql :
         {QStringLiteral("create table T_LONG_DIC (ID integer not null primary key, "
                         "NAME varchar(40))"),
          QStringLiteral("comment on table T_LONG_DIC is '%1 (словарь)'").arg(title),
          QStringLiteral("insert into T_LONG_DIC values (1, 'Фасады')"),
          QStringLiteral("insert into T_LONG_DIC values (2, 'Кровли')")})
        QVERIFY2(m_database->execute(sql), qPrintable(m_database->lastError()));
    // Runs on every exit, including a failed check; it is declared before the editor, so the
    // editor is destroyed first, then the work is committed and the table dropped in a new
    // transaction.
    const auto dropTable = qScopeGuard([this] {
        m_transaction->commit();
        m_transaction->start();
        m_database->execute(QStringLiteral("drop table T_LONG_DIC"));
    });
    TfrmDicEditor editor(*m_database, *m_transaction);
    Db::DataSet *list = editor.fdsDicList;
    QVERIFY(list->isActive());
    QVERIFY(choose(editor, QStringLiteral("T_LONG_DIC")));
    // The title is listed whole, with no characters cut from its end.
    QCOMPARE(list->value(QStringLiteral("TITLE")).toString().trimmed(), title);
    QVERIFY(editor.fdsDic->isActive());
    editor.fdsDic->fetchAll();
    QCOMPARE(editor.fdsDic->rowCount(), 2);
    QCOMPARE(editor.fdsDic->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Фасады")));
}

// The values are searched as the user types after Ctrl+F; the list moves only.
void tst_Registers::dictionarySearch()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    editor.resize(900, 500);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(choose(editor, QStringLiteral("PKIND")));
    Grid::DBGrid *values = editor.DBGridEh2;
    QCOMPARE(editor.fdsDic->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Совет")));
    values->view()->setFocus();
    // A current cell in the NAME column is set before Ctrl+F opens the search panel.
    values->view()->setCurrentIndex(values->model()->index(0, values->columnIndex("NAME")));
    QTest::keyClick(values->view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(values->isSearchPanelVisible());
    QWidget *typing = QApplication::focusWidget();
    // Focus must move to the search panel's input, which sits inside the grid but outside its
    // table view.
    QVERIFY(typing && values->isAncestorOf(typing) && !values->view()->isAncestorOf(typing));
    auto type = [typing](const QString &text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString(c), {});
    };
    // "сов" finds "Совет" whatever the case, so the current row stays on it.
    type(QStringLiteral("сов"));
    QCOMPARE(editor.fdsDic->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Совет")));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(typing, Qt::Key_Backspace);
    type(QStringLiteral("прав"));
    QCOMPARE(editor.fdsDic->value(QStringLiteral("NAME")),
             QVariant(QStringLiteral("Правление")));

    QStringList listButtons;
    // Collects the visible buttons with tooltips on the dictionary list grid: only the four
    // movement buttons may appear.
    for (QToolButton *button : editor.DBGridEh1->findChildren<QToolButton *>()) {
        if (button->isVisibleTo(editor.DBGridEh1) && !button->toolTip().isEmpty())
            listButtons.append(button->toolTip());
    }
    QCOMPARE(listButtons, QStringList({"Первая запись", "Предыдущая запись", "Следующая запись",
                                       "Последняя запись"}));
}

void tst_Registers::twoColumnKey()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    QVERIFY(choose(editor, QStringLiteral("CHV")));
    Db::DataSet *values = editor.fdsDic;
    // The key has three columns, VV, ODO and VIRDA, taken from the table's key.
    QCOMPARE(values->keyFields(), QStringList({"VV", "ODO", "VIRDA"}));
    QVERIFY(values->locate({QStringLiteral("ODO")}, {300}));
    // Changing part of the key: the post must update the row by its old key, leaving the ODO 200
    // row untouched.
    values->setValue(QStringLiteral("ODO"), 400);
    values->post();
    QCOMPARE(m_database->queryValue(QStringLiteral("select amount from chv where odo = 400")),
             QVariant(6000));
    QCOMPARE(m_database->queryValue(QStringLiteral("select amount from chv where odo = 200")),
             QVariant(5000));
    // Deletes the current row, now ODO 400, leaving one row in chv.
    values->deleteRecord();
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from chv")).toInt(), 1);
}

void tst_Registers::keyAssignedByTheDatabase()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    QVERIFY(choose(editor, QStringLiteral("T_AUTO")));
    Db::DataSet *values = editor.fdsDic;
    // ID is present in the data set although the database fills it.
    QVERIFY(values->findField(QStringLiteral("ID")));
    values->insert();
    values->setValue(QStringLiteral("NAME"), QStringLiteral("первый"));
    values->post();
    // The trigger assigned 10, the first step of GEN_T_AUTO, and the data set shows it after the
    // post.
    QCOMPARE(values->value(QStringLiteral("ID")).toInt(), 10);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from t_auto where id = 10")),
             QVariant(QStringLiteral("первый")));
}

void tst_Registers::unreadableDictionary_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("shown"); // a part of the message
    // IVANOV may not read PKIND, and the message names the table; V_BROKEN fails only while its
    // rows are read, dividing 1 by 0.
    QTest::newRow("no right to read") << "IVANOV" << "PKIND" << "PKIND";
    QTest::newRow("refused while reading") << "SYSDBA" << "V_BROKEN" << "divide by zero";
}

// A dictionary the server refuses: the user is told why, and the values grid stays empty
// instead of passing for an empty dictionary.
void tst_Registers::unreadableDictionary()
{
    QFETCH(QString, user);
    QFETCH(QString, table);
    QFETCH(QString, shown);
    Db::ConnectionSettings settings = m_test.settings();
    settings.userName = user;
    // A separate connection as the row's user, so the refusal comes from the server for that user.
    Db::Database database(settings);
    database.open();
    Db::Transaction transaction(database);
    // The handlers are tied to driver, so their waits end when this object goes at the end of the
    // row.
    QObject driver; // ends the waits when the row is done
    QStringList boxes;
    // The handler re-arms itself after each box, so every message box is recorded and accepted,
    // not only the first.
    std::function<void(QMessageBox *)> record = [&](QMessageBox *box) {
        boxes.append(box->text());
        box->accept();
        whenModal<QMessageBox>(&driver, record);
    };
    whenModal<QMessageBox>(&driver, record);
    TfrmDicEditor editor(database, transaction);
    // Boxes raised while the editor opens its first dictionary are discarded before the row's own
    // choice.
    boxes.clear(); // the dictionary shown first is not this row's business
    QVERIFY(choose(editor, table));
    // Exactly one message, and it must contain the expected text.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(shown, Qt::CaseInsensitive), qPrintable(boxes.first()));
    // The values data set stays closed and the grid gets no columns, rather than showing an empty
    // dictionary.
    QVERIFY(!editor.fdsDic->isActive());
    QCOMPARE(editor.DBGridEh2->columnCount(), 0);
    // a readable dictionary afterwards opens as usual
    if (user == "SYSDBA") {
        QVERIFY(choose(editor, QStringLiteral("PKIND")));
        QVERIFY(editor.fdsDic->isActive());
        QCOMPARE(boxes.size(), 1);
    }
}

void tst_Registers::switchingDictionaryPostsOrStays_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("a change that can be posted") << false;
    QTest::newRow("a change the database refuses") << true;
}

// Another dictionary chosen with a value still pending: the value is posted first; when the
// database refuses it, the message says why and the dictionary stays with what was typed.
void tst_Registers::switchingDictionaryPostsOrStays()
{
    QFETCH(bool, refused);
    TfrmDicEditor editor(*m_database, *m_transaction);
    QVERIFY(choose(editor, QStringLiteral("PKIND")));
    Db::DataSet *values = editor.fdsDic;
    // Row 2 is "Правление", changed here and left pending in Edit.
    QVERIFY(values->locate({QStringLiteral("ID")}, {2}));
    values->setValue(QStringLiteral("NAME"), QStringLiteral("Правление ассоциации"));
    if (refused)
        values->setValue(QStringLiteral("ID"), 1); // the key of the other kind
    QString shown;
    if (refused) {
        // The refusal message is captured and the box closed; armed before the switch that posts.
        whenModal<QMessageBox>(this, [&shown](QMessageBox *box) {
            shown = box->text();
            box->close();
        });
    }
    // choose still returns true; the checks below show which dictionary the editor ends up on.
    QVERIFY(choose(editor, QStringLiteral("CHV")));
    const QVariant stored =
        m_database->queryValue(QStringLiteral("select name from pkind where id = 2"));
    if (refused) {
        QVERIFY(!shown.isEmpty());
        // The refused change never reached the database.
        QCOMPARE(stored, QVariant(QStringLiteral("Правление")));
        QCOMPARE(editor.fdsDicList->value(QStringLiteral("NAME")).toString().trimmed(),
                 QStringLiteral("PKIND"));
        QCOMPARE(values->updateTable(), QStringLiteral("PKIND"));
        // The pending edit survives: still in Edit with the typed name.
        QCOMPARE(values->state(), Db::DataSetState::Edit);
        QCOMPARE(values->value(QStringLiteral("NAME")),
                 QVariant(QStringLiteral("Правление ассоциации")));
        // Discards the refused edit so the row keeps its stored values.
        values->cancel();
    } else {
        QCOMPARE(stored, QVariant(QStringLiteral("Правление ассоциации")));
        QCOMPARE(values->updateTable(), QStringLiteral("CHV"));
        // Restores the original name for the tests that follow.
        m_database->queryValue(QStringLiteral("update pkind set name = 'Правление' where id = 2"));
    }
}

// Generates main(), which creates the application object and runs every slot of this class.
QTEST_MAIN(tst_Registers)
#include "tst_registers.moc"
