/*
 * Tests how report templates kept in a database table become menu items, load into a report object
 * and are written back, either to their row or to a file. init gives each test a fresh test
 * database seeded with seven rows in two groups, with different rights and copy counts, plus two
 * roles. cleanup restores the process-wide report shell that some tests replace. Menus are filled
 * by group tag and filtered by the connecting user's role, loading reads the row named by an
 * object's tag, and saving asks through a modal box. Modal dialogs are answered by callbacks
 * registered before the call that opens them.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "reports/ReportShell.h"
#include "reports/ReportsInBase.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ui/DesignerDialog.h"
#include "platform/report/ui/TemplateEditor.h"
#include "platform/ui/ObjectTags.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

// Report templates kept in IBE$REPORTS: the report menus with their visibility rules, loading
// into the shared report object, and saving back from the designer.
class tst_ReportsInBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menu_data();
    void menu();
    void menuItemRunsHandler();
    void load_data();
    void load();
    void loadAndShow();
    void copiesWithoutColumn();
    void saveToBase_data();
    void saveToBase();
    void saveToRemovedRow();
    void saveToFile_data();
    void saveToFile();
    void designerClosesAfterSavingToFile();

private:
    // Builds a one-band template whose title prints the given text and returns its saved bytes, so
    // rows can be seeded and stored sources compared byte for byte.
    static QByteArray templateSaying(const QString &text);
    // Opens another connection to the same test database under the given user and role, so the
    // menu can be built with that user's rights.
    std::unique_ptr<Db::Database> connectAs(const QString &user, const QString &role) const;
    QStringList captions(const QMenu &menu) const;
    // Reads the stored template through a fresh connection, so it sees only what has been
    // committed, not what the shared transaction holds open.
    QByteArray storedSource(int id) const;

    std::unique_ptr<TestDatabase> m_base;
    std::unique_ptr<Db::Database> m_db;
    std::unique_ptr<Db::Transaction> m_transaction;
    // Copy of the global report shell taken before any test; cleanup puts it back so a replaced
    // showPrepared handler does not carry into the next test.
    Reports::ReportShell m_savedShell;
};

QByteArray tst_ReportsInBase::templateSaying(const QString &text)
{
    Rpt::Report report;
    Rpt::ReportTemplate t;
    t.bands = {{Rpt::BandType::ReportTitle, "Title", {}, {}, {}, false, "<p>" + text + "</p>", 1}};
    report.setReportTemplate(t);
    return report.saveToBytes();
}

void tst_ReportsInBase::initTestCase()
{
    m_savedShell = Reports::reportShell();
}

void tst_ReportsInBase::init()
{
    m_base = std::make_unique<TestDatabase>();
    QVERIFY(m_base->isValid());
    m_db = m_base->connect();
    m_transaction = std::make_unique<Db::Transaction>(*m_db);
    // group 5: three visible to everyone or by role, one without a template; group 6: for
    // bookkeepers only
    const QList<QVariantList> rows = {
        {1, 5, "В", templateSaying("отчет В"), QVariant(), 1},
        {2, 5, "А", templateSaying("отчет А"), QVariant(), 2},
        {3, 5, "Б", templateSaying("отчет Б"), "MANAGER;BOOKKEEPER", QVariant()},
        {4, 5, "Г", templateSaying("отчет Г"), "BOOKKEEPER", 1},
        {5, 5, "Д", QVariant(), QVariant(), 1},
        {6, 6, "Касса", templateSaying("касса"), "BOOKKEEPER", 1},
        {7, 5, "Пустой", QByteArray(""), QVariant(), 3},
    };
    // Columns are id, group, name, source, rights and copies. Row 5 has no source, row 7 an empty
    // one, and row 3 has null rights-free copies left null.
    Db::Query insert(*m_transaction);
    insert.setSql("insert into IBE$REPORTS (IBE$REPORT_ID, IBE$REPORT_PARENT_ID, "
                  "IBE$REPORT_NAME, IBE$REPORT_SOURCE, IBE$REPORT_RIGHTS, COPIES) "
                  "values (?, ?, ?, ?, ?, ?)");
    for (const QVariantList &row : rows) {
        insert.setParameters(row);
        insert.execute();
    }
    // The seed rows are committed here so that the connections opened by connectAs and
    // storedSource can see them.
    m_transaction->commit();
    for (const char *sql : {"create role MANAGER", "create role BOOKKEEPER"})
        QVERIFY2(m_db->execute(sql), qPrintable(m_db->lastError()));
    // IVANOV gets MANAGER and PUBLIC may read the table, which the menu rows rely on when
    // connecting as IVANOV with or without that role.
    for (const char *sql : {"grant MANAGER to IVANOV", "grant select on IBE$REPORTS to PUBLIC"})
        QVERIFY2(m_db->execute(sql), qPrintable(m_db->lastError()));
}

void tst_ReportsInBase::cleanup()
{
    Reports::reportShell() = m_savedShell;
    // Released in reverse order of creation: the transaction before its connection, and the
    // connection before the test database it belongs to.
    m_transaction.reset();
    m_db.reset();
    m_base.reset();
}

std::unique_ptr<Db::Database> tst_ReportsInBase::connectAs(const QString &user,
                                                           const QString &role) const
{
    Db::ConnectionSettings settings = m_base->settings();
    settings.userName = user;
    settings.roleName = role;
    auto database = std::make_unique<Db::Database>(settings);
    database->open();
    return database;
}

QStringList tst_ReportsInBase::captions(const QMenu &menu) const
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result.append(action->text());
    return result;
}

QByteArray tst_ReportsInBase::storedSource(int id) const
{
    auto other = m_base->connect();
    return other->queryValue("select IBE$REPORT_SOURCE from IBE$REPORTS where IBE$REPORT_ID = ?",
                             0, {id})
        .toByteArray();
}

void tst_ReportsInBase::menu_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("administrator sees every template")
        << "SYSDBA" << "" << 5 << QStringList{"А", "Б", "В", "Г", "Пустой", "Обновить"};
    QTest::newRow("role named in the rights")
        << "IVANOV" << "MANAGER" << 5 << QStringList{"А", "Б", "В", "Пустой", "Обновить"};
    // Without a role IVANOV sees only the rows with null rights. Г needs BOOKKEEPER, so it stays
    // hidden in both IVANOV rows.
    QTest::newRow("no role: reports without rights")
        << "IVANOV" << "" << 5 << QStringList{"А", "В", "Пустой", "Обновить"};
    QTest::newRow("nothing visible leaves the menu as it was")
        << "IVANOV" << "MANAGER" << 6 << QStringList{"Обновить"};
    QTest::newRow("empty group") << "SYSDBA" << "" << 8 << QStringList{"Обновить"};
}

void tst_ReportsInBase::menu()
{
    QFETCH(QString, user);
    QFETCH(QString, role);
    QFETCH(int, group);
    QFETCH(QStringList, expected);
    auto database = connectAs(user, role);
    Db::Transaction transaction(*database);
    QMenu menu;
    // The menu's tag selects which group of rows is added to it.
    Ui::setObjectTag(&menu, group);
    menu.addAction("Обновить");
    // The handler does nothing here; only the built items are checked.
    Reports::ReportsFromBase(&menu, [](QAction *) {}, transaction);
    QCOMPARE(captions(menu), expected);
    const QList<QAction *> items = menu.actions();
    // Every item except the last, the pre-existing action, must carry its name as status tip and a
    // positive row id as tag.
    for (int i = 0; i + 1 < items.size(); ++i) {
        QCOMPARE(items.at(i)->statusTip(), items.at(i)->text());
        QVERIFY(Ui::objectTag(items.at(i)) > 0);
    }
}

void tst_ReportsInBase::menuItemRunsHandler()
{
    QMenu menu; // no tag: the main window's group 0
    Reports::ReportsFromBase(&menu, [](QAction *) {}, *m_transaction);
    // Group 0 matches no seeded row, so nothing is added.
    QVERIFY(menu.actions().isEmpty());

    Ui::setObjectTag(&menu, 5);
    QList<int> chosen;
    Reports::ReportsFromBase(&menu, [&chosen](QAction *item) {
        chosen.append(Ui::objectTag(item));
    }, *m_transaction);
    QCOMPARE(Ui::objectTag(menu.actions().at(1)), 3); // "Б"
    menu.actions().at(1)->trigger();
    menu.actions().at(0)->trigger();
    // Items are in name order, so index 1 is Б with id 3 and index 0 is А with id 2. The handler
    // receives the triggered action and reads its tag, giving 3 then 2.
    QCOMPARE(chosen, (QList<int>{3, 2}));
}

void tst_ReportsInBase::load_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("text");
    QTest::newRow("template with two copies") << 2 << "А" << 2 << "отчет А";
    // Row 3 has null COPIES, which is read as 0 and overwrites the 5 set before loading.
    QTest::newRow("null copies read as none") << 3 << "Б" << 0 << "отчет Б";
    QTest::newRow("empty template") << 7 << "Пустой" << 3 << "";
    // Id 99 has no row: the name becomes empty, copies 0, and the earlier template is replaced, so
    // preparing prints nothing.
    QTest::newRow("id without a row") << 99 << "" << 0 << "";
}

void tst_ReportsInBase::load()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, copies);
    QFETCH(QString, text);
    Rpt::Report report;
    // Starts from another template and 5 copies, so each expected value shows that LoadReport
    // replaced it.
    report.loadFromBytes(templateSaying("прежний отчет"));
    report.setCopies(5);
    QObject item;
    Ui::setObjectTag(&item, id);
    bool shown = false;
    // Any call to showPrepared would set shown. With the last argument false it must stay unset
    // and no page may be prepared.
    Reports::reportShell().showPrepared = [&shown](Rpt::Report &, QWidget *) { shown = true; };
    Reports::LoadReport(&item, *m_transaction, report, false);
    QVERIFY(!shown);
    QCOMPARE(report.pageCount(), 0);
    QCOMPARE(report.tag(), id);
    QCOMPARE(report.fileName(), name);
    QCOMPARE(report.copies(), copies);
    report.prepare();
    QCOMPARE(report.toPlainText().trimmed(), text);
}

void tst_ReportsInBase::loadAndShow()
{
    Rpt::Report report;
    report.loadFromBytes(templateSaying("прежний отчет"));
    report.prepare();
    QString shownText;
    Reports::reportShell().showPrepared = [&shownText](Rpt::Report &shown, QWidget *) {
        shownText = shown.toPlainText().trimmed();
    };
    QObject item;
    Ui::setObjectTag(&item, 1);
    // With true, LoadReport prepares the loaded template and hands the report to showPrepared, so
    // the earlier prepared pages are replaced.
    Reports::LoadReport(&item, *m_transaction, report, true);
    QCOMPARE(shownText, "отчет В"); // prepared afresh, the earlier pages gone
    QCOMPARE(report.pageCount(), 1);
}

void tst_ReportsInBase::copiesWithoutColumn()
{
    // The open transaction is dropped before the column is removed, and the connection is reopened
    // so it reads the changed table.
    m_transaction.reset();
    QVERIFY2(m_db->execute("alter table IBE$REPORTS drop COPIES"), qPrintable(m_db->lastError()));
    m_db->close();
    m_db = m_base->connect();
    m_transaction = std::make_unique<Db::Transaction>(*m_db);
    Rpt::Report report;
    report.setCopies(4);
    QObject item;
    Ui::setObjectTag(&item, 2);
    Reports::LoadReport(&item, *m_transaction, report, false);
    QCOMPARE(report.fileName(), "А");
    // With no COPIES column, the loaded report keeps the 4 copies it had, while the name is still
    // read.
    QCOMPARE(report.copies(), 4);
}

void tst_ReportsInBase::saveToBase_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("yes writes the row") << true;
    QTest::newRow("no keeps it modified") << false;
}

void tst_ReportsInBase::saveToBase()
{
    QFETCH(bool, confirm);
    Rpt::Report report;
    QObject item;
    Ui::setObjectTag(&item, 3);
    Reports::LoadReport(&item, *m_transaction, report, false);
    // renamed meanwhile: the question shows the stored name
    QVERIFY(m_db->execute("update IBE$REPORTS set IBE$REPORT_NAME = 'Б новый' "
                          "where IBE$REPORT_ID = 3"));
    const QByteArray edited = templateSaying("исправленный отчет Б");
    report.loadFromBytes(edited);
    // Marked modified as the designer would leave it, so SaveReport has changes to save.
    report.setModified(true);

    QString question;
    // Registered before SaveReport opens the box; the callback records the question and presses
    // Yes or No as the data row demands.
    whenModal<QMessageBox>(this, [&question, confirm](QMessageBox *box) {
        question = box->text();
        box->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    // Stored source before saving, to show that a No answer writes nothing.
    const QByteArray before = storedSource(3);
    QCOMPARE(Reports::SaveReport(*m_transaction, report, false), confirm);
    QCOMPARE(question, QString("Сохранить отчет в базе c номером 3 и именем «Б новый»?"));
    // Yes clears the modified flag; No leaves it set.
    QCOMPARE(report.isModified(), !confirm);
    // another connection sees the committed source; nothing else of the row changed
    QCOMPARE(storedSource(3), confirm ? edited : before);
    auto other = m_base->connect();
    // Rights and group of row 3 are read back joined, showing that only the source column was
    // written.
    QCOMPARE(other->queryValue("select IBE$REPORT_RIGHTS || '/' || IBE$REPORT_PARENT_ID "
                               "from IBE$REPORTS where IBE$REPORT_ID = 3")
                 .toString(),
             QString("MANAGER;BOOKKEEPER/5"));
    // Saving row 3 leaves row 2 untouched.
    QCOMPARE(storedSource(2), templateSaying("отчет А"));
}

// The row went away after the report was loaded: saving says so instead of pretending.
void tst_ReportsInBase::saveToRemovedRow()
{
    Rpt::Report report;
    QObject item;
    Ui::setObjectTag(&item, 2);
    Reports::LoadReport(&item, *m_transaction, report, false);
    report.setModified(true); // edited in the designer
    // Deleted through the direct connection after loading, so the report still holds id 2.
    QVERIFY(m_db->execute("delete from IBE$REPORTS where IBE$REPORT_ID = 2"));
    whenModal<QMessageBox>(this, [](QMessageBox *box) {
        // The row is gone, so the question shows an empty name between the quotes.
        QCOMPARE(box->text(), QString("Сохранить отчет в базе c номером 2 и именем «»?"));
        box->button(QMessageBox::Yes)->click();
    });
    try {
        Reports::SaveReport(*m_transaction, report, false);
        QFAIL("saved into a row that is gone");
    } catch (const Rpt::ReportError &error) {
        QCOMPARE(error.userText(), QString("Отчета с номером 2 больше нет в базе."));
    }
    // The failed save leaves the report marked modified.
    QVERIFY(report.isModified());
}

void tst_ReportsInBase::saveToFile_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<bool>("accept");
    QTest::newRow("save as from the database") << 2 << true << true;
    // Tag 0 marks a report not loaded from a row, so even a plain save goes to the file dialog;
    // for tag 2 only save-as does.
    QTest::newRow("save of a report not from the database") << 0 << false << true;
    QTest::newRow("file dialog declined") << 0 << false << false;
}

void tst_ReportsInBase::saveToFile()
{
    QFETCH(int, tag);
    QFETCH(bool, saveAs);
    QFETCH(bool, accept);
    QTemporaryDir dir;
    const QString fileName = dir.filePath("копия"); // the dialog adds ".fr3"
    Rpt::Report report;
    report.loadFromBytes(templateSaying("в файл"));
    report.setTag(tag);
    QString title;
    whenModal<QFileDialog>(this, [&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        QCOMPARE(dialog->nameFilters(), QStringList{"Файлы отчетов (*.fr3)"});
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->selectFile(fileName);
        static_cast<QDialog *>(dialog)->accept(); // accept() is protected in QFileDialog
    });
    report.setModified(true);
    const QByteArray before = storedSource(2);
    // The result tells whether a file was written: true when the dialog is accepted, false when it
    // is declined.
    QCOMPARE(Reports::SaveReport(*m_transaction, report, saveAs), accept);
    QCOMPARE(title, QString("Сохранить отчет"));
    QCOMPARE(QFile::exists(fileName + ".fr3"), accept);
    QCOMPARE(report.isModified(), !accept);
    if (accept) {
        Rpt::Report fromFile;
        fromFile.loadFromFile(fileName + ".fr3");
        fromFile.prepare();
        QCOMPARE(fromFile.toPlainText().trimmed(), "в файл");
    }
    // Database row 2 is unchanged in every case, including the save-as of the report tagged 2.
    QCOMPARE(storedSource(2), before);
}

// "Да" on closing the designer of a report that is not from the database: the file is
// written, the designer closes and nothing is left marked as changed.
void tst_ReportsInBase::designerClosesAfterSavingToFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("закрытие.fr3");
    Rpt::Report report;
    report.loadFromBytes(templateSaying("до правки"));
    report.setTag(0);
    Rpt::DesignerDialog designer(report);
    // The designer delegates saving to SaveReport over the test's transaction.
    designer.setSaveHook([this](Rpt::Report &edited, bool saveAs) {
        return Reports::SaveReport(*m_transaction, edited, saveAs);
    });
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    designer.editor()->setPlainText(
        designer.editor()->toPlainText().replace("до правки", "после правки"));
    designer.editor()->document()->setModified(true); // as typing leaves it
    QVERIFY(designer.isModified());

    QObject driver; // ends the waits when the test is done
    QString question;
    whenModal<QMessageBox>(&driver, [&](QMessageBox *box) {
        question = box->text();
        // The file dialog callback is registered inside the message box callback, because the
        // dialog opens only after Yes is pressed.
        whenModal<QFileDialog>(&driver, [&](QFileDialog *dialog) {
            dialog->selectFile(fileName);
            static_cast<QDialog *>(dialog)->accept();
        });
        box->button(QMessageBox::Yes)->click();
    });
    // Closing the modified designer asks whether to save. Yes saves to a file, because the report
    // has tag 0.
    designer.reject();
    QCOMPARE(question, QString("Сохранить изменения в отчете?"));
    QVERIFY(!designer.isVisible());
    // Still Rejected: saving does not turn the close into an accept.
    QCOMPARE(designer.result(), int(QDialog::Rejected));
    QVERIFY(!designer.isModified());
    // Both the designer and the report lose their modified flag once the file is written.
    QVERIFY(!report.isModified());
    Rpt::Report fromFile;
    fromFile.loadFromFile(fileName);
    fromFile.prepare();
    // The file holds the edited text, so the editor's change reached the report before it was
    // saved.
    QCOMPARE(fromFile.toPlainText().trimmed(), "после правки");
}

QTEST_MAIN(tst_ReportsInBase)
#include "tst_reportsinbase.moc"
