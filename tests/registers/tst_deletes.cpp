/*
 * Checks deleting rows in the register windows against a test database filled by prepare.
 * everyRegisterAsks builds every window that Firms::registerWindows and registerWindows register.
 * It presses Delete in each visible, non-empty, modifiable grid, answers No, and expects the same
 * question and no lost row. whenModal answers a message box that opens after it is called, so each
 * answer is set up before the key or action that raises the box. The other tests delete a protocol
 * that is referenced, which must be refused with a count, and delete dictionary rows to see which
 * row becomes current.
 */
#include "../framework/RegisterTestBase.h"

#include "firms/FirmWindows.h"
#include "framework/RegisterTags.h"
#include "framework/TnxChildForm.h"
#include "framework/WindowDeclaration.h"
#include "registers/RegisterWindows.h"
#include "registers/TfrmDicEditor.h"
#include "registers/TfrmProtocol.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"

#include "ModalDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QTableView>
#include <QtTest>

using namespace Registers;

// Deleting in the registers: asked first everywhere, refused in the user's words, and the
// row after the deleted one current.
class tst_Deletes : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRegisterAsks();
    void referencedProtocolSaysWhy();
    void nextRowBecomesCurrent();

private:
    // This reads one value straight from the database, past the windows' data sets.
    QVariant stored(const QString &sql) { return m_database->queryValue(sql); }
};

void tst_Deletes::initTestCase()
{
    // The two p_i rows share id 1 but have firms 5 and 6, which gives protocol 1 two firm
    // decisions; the refusal message counts these as 2. The three posts get ids 2, 3 and 4 for the
    // current-row test.
    const QString failure = prepare({
        "insert into decision (id, name, effect) values (1, 'Прием', 1)",
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into protocol (id, date_, business, kind) values (7, '2023-03-01', 'С', 1)",
        "insert into firm (id, opf, name, inn, ogrn) values (5, 'ООО', 'Стройка', 5, 5)",
        "insert into firm (id, opf, name, inn, ogrn) values (6, 'ООО', 'Опора', 6, 6)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id) values "
            "(1, '2020-01-10', 'С', 1, 5, 1)",
        "insert into p_i (id, date_, business, kind, firm_id, decision_id) values "
            "(1, '2020-01-10', 'С', 1, 6, 1)",
        "insert into post (id, name) values (2, 'Бригадир')",
        "insert into post (id, name) values (3, 'Вахтёр')",
        "insert into post (id, name) values (4, 'Геодезист')",
        "insert into person (id, f, i, nrs_id, firm_id) values (1, 'Агеев', 'А', 'С-1', 5)",
    });
    // On failure, QVERIFY2 prints the text that prepare returned.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Del on the rows of every register's grid asks «Удалить запись?»; «Нет» keeps the row.
// The grid menu's «Удалить» shows the keys that do it.
void tst_Deletes::everyRegisterAsks()
{
    QHash<int, Framework::WindowFactory> factories;
    // The registrar collects each factory under its tag instead of opening a window, so the test
    // can build every window itself.
    const Framework::WindowRegistrar registrar = [&factories](int tag,
                                                              Framework::WindowFactory factory) {
        factories.insert(tag, factory);
    };
    const Framework::WindowContext context{m_database.get(), m_transaction.get(), {}};
    Firms::registerWindows(registrar, context);
    registerWindows(registrar, context);
    Framework::setDeclarationProblemsFatal(false);
    int asked = 0;
    for (auto factory = factories.cbegin(); factory != factories.cend(); ++factory) {
        // Each window is destroyed by the unique_ptr at the end of its iteration.
        std::unique_ptr<QWidget> window(factory.value()());
        auto *form = qobject_cast<Framework::TnxChildForm *>(window.get());
        QVERIFY(form);
        // Delete is the main shortcut, and Ctrl+Delete is accepted as well.
        QCOMPARE(form->DatasetDelete1()->shortcut(), QKeySequence(Qt::Key_Delete));
        QVERIFY(form->DatasetDelete1()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Delete)));
        form->resize(900, 600);
        form->show();
        // Key clicks go to the focus widget, which needs an active, exposed window; hence the
        // activation and the wait.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (Grid::DBGrid *grid : form->grids()) {
            Db::DataSet *dataSet = grid->dataSet();
            // A grid with nothing to delete, or one that cannot change its data, is skipped and
            // raises no question.
            if (!grid->isVisible() || !dataSet || !dataSet->isActive() || dataSet->isEmpty()
                || !dataSet->canModify())
                continue;
            const int rows = dataSet->rowCount();
            grid->view()->setFocus();
            // Focus changes through the event loop, so QTRY waits until it arrives.
            QTRY_COMPARE(QApplication::focusWidget(), grid->view());
            QString question;
            // The answer is set up before the key press, since the modal question blocks inside
            // keyClick until it is answered.
            whenModal<QMessageBox>(this, [&question](QMessageBox *box) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            });
            QTest::keyClick(grid->view(), Qt::Key_Delete);
            QTRY_COMPARE(question, QStringLiteral("Удалить запись?"));
            // Answering No keeps the row, so the count taken before the key press is unchanged.
            QCOMPARE(dataSet->rowCount(), rows);
            ++asked;
        }
    }
    // Only the grids that passed the filter are counted, so the least the test accepts is 2.
    QVERIFY(asked >= 2); // the protocols and a dictionary at least
}

// A protocol with decisions is not deleted; the user reads what refers to it and how many.
void tst_Deletes::referencedProtocolSaysWhy()
{
    TfrmProtocol window(*m_database, *m_transaction);
    window.show();
    QApplication::setActiveWindow(&window);
    // Protocol 1 is the one with two firm decisions.
    QVERIFY(window.fdsProtocol->locate({QStringLiteral("ID")}, {1}));
    window.DBGridEh1->view()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.DBGridEh1->view());
    QString shown;
    // The nesting matters: the watcher for the refusal is set up only inside the question's
    // handler, so it cannot catch the question itself. The handler then answers Yes.
    whenModal<QMessageBox>(this, [this, &shown](QMessageBox *question) {
        whenModal<QMessageBox>(this, [&shown](QMessageBox *box) {
            shown = box->text();
            box->close();
        });
        question->button(QMessageBox::Yes)->click();
    });
    window.DatasetDelete1()->trigger();
    // The wait lets the refusal box be shown and closed through the event loop before its text is
    // checked.
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, QStringLiteral("У протокола есть решения по фирмам: 2. Сначала удалите их."));
    // The refused delete leaves the row stored, and the data set stays on it.
    QCOMPARE(stored(QStringLiteral("select count(*) from protocol where id = 1")).toInt(), 1);
    QCOMPARE(window.fdsProtocol->value(QStringLiteral("ID")).toInt(), 1);
}

// After a delete the row below is current, and at the end the row above.
void tst_Deletes::nextRowBecomesCurrent()
{
    TfrmDicEditor window(*m_database, *m_transaction);
    window.show();
    QApplication::setActiveWindow(&window);
    // This selects POST in the dictionary list, so the lower grid shows the three posts with ids
    // 2, 3 and 4.
    QVERIFY(window.fdsDicList->locate({QStringLiteral("NAME")}, {QStringLiteral("POST")}));
    Db::DataSet *posts = window.fdsDic;
    QCOMPARE(posts->rowCount(), 3);
    // The test starts on the middle post.
    QVERIFY(posts->locate({QStringLiteral("ID")}, {3}));
    // Deleting 3 makes 4, the row below, current. Deleting 4, now the last row, makes 2, the row
    // above, current.
    for (const int expected : {4, 2}) {
        QApplication::setActiveWindow(&window); // the question took the activation with it
        window.DBGridEh2->view()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window.DBGridEh2->view());
        whenModal<QMessageBox>(this, [](QMessageBox *question) {
            question->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(window.DBGridEh2->view(), Qt::Key_Delete);
        // The question is answered Yes inside keyClick, so the delete has happened when this check
        // runs.
        QCOMPARE(posts->value(QStringLiteral("ID")).toInt(), expected);
        // The view's current row must follow the data set's current row.
        QCOMPARE(window.DBGridEh2->view()->currentIndex().row(), posts->currentRow());
    }
    // list(id) joins the ids that are left; after the two deletes only 2 remains.
    QCOMPARE(stored(QStringLiteral("select list(id) from post")), QVariant(QStringLiteral("2")));
}

QTEST_MAIN(tst_Deletes)
#include "tst_deletes.moc"
