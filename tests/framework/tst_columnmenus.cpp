/*
 * Tests what a register window does with the grid's column declarations: a column's own context
 * menu, the delete confirmation, a field's display text in the edit dialog and an edit button that
 * opens the field editor. initTestCase prepares the database with no statements, and init refills
 * decision with ids 1 to 3 before every test. Menus and modal dialogs block, so their handling is
 * arranged before the call that shows them.
 */
#include "ModalDriver.h"
#include "RegisterTestBase.h"
#include "TestRegister.h"

#include "framework/TdlgFormEditor.h"
#include "framework/TnxEditDialog.h"

#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Runs `step` on the next pop-up menu as soon as it shows.
void whenPopup(QObject *context, std::function<void(QMenu *)> step)
{
    // Looks on each pass of the event loop: when no pop-up is active yet it schedules itself
    // again, so the step runs on the first menu that appears. The context object bounds the timer,
    // which does not fire once that object is gone.
    QTimer::singleShot(0, context, [context, step] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            step(menu);
        else
            whenPopup(context, step);
    });
}

} // namespace

// What a register window does with the grid's column declarations: a column's own context
// menu, the question before a delete, and a field's own display text in the edit dialog.
class tst_ColumnMenus : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rightClickOpensTheColumnsMenu_data();
    void rightClickOpensTheColumnsMenu();
    void deleteCommandAsks_data();
    void deleteCommandAsks();
    void editDialogShowsTheOwnText();
    void editButtonOpensTheFieldEditor();
};

void tst_ColumnMenus::initTestCase()
{
    const QString failure = prepare({});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_ColumnMenus::init()
{
    // Deletes and refills before each test, so rows deleted or renamed by the previous test do not
    // carry over.
    m_database->queryValue(QStringLiteral("delete from decision"));
    for (int id = 1; id <= 3; ++id)
        m_database->queryValue(
            QStringLiteral("insert into decision (id, name, effect) values (?, ?, ?)"), 0,
            {id, QStringLiteral("Решение %1").arg(id), id});
}

void tst_ColumnMenus::rightClickOpensTheColumnsMenu_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("menu");
    // Only NAME is given the acts menu below; other columns get the window's record commands,
    // named GridPopupMenu.
    QTest::newRow("the column with a menu") << "NAME" << "acts";
    QTest::newRow("another column") << "EFFECT" << "GridPopupMenu";
}

// The right click first makes the clicked cell current, then opens that column's menu, or
// the window's record commands where the column has none.
void tst_ColumnMenus::rightClickOpensTheColumnsMenu()
{
    QFETCH(QString, field);
    QFETCH(QString, menu);
    TfrmTestRegister window(*m_database, *m_transaction);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Grid::DBGrid *grid = window.DBGridEh1;
    // On the stack and owned by the window, so it lasts as long as the grid that points to it.
    QMenu acts(&window);
    acts.setObjectName(QStringLiteral("acts"));
    acts.addAction(QStringLiteral("Просмотр"));
    grid->setColumnMenu(QStringLiteral("NAME"), &acts);
    const int column = grid->columnIndex(field);
    // The cell of row 2 (id 3) in the chosen column; its centre is where the click lands.
    const QRect cell = grid->view()->visualRect(grid->model()->index(2, column));
    QString shown;
    whenPopup(this, [&shown](QMenu *popup) {
        shown = popup->objectName();
        popup->close();
    });
    // The signal is emitted directly instead of a real right click.
    emit grid->view()->customContextMenuRequested(cell.center());
    QCOMPARE(shown, menu);
    // The clicked row and column became current before the menu showed.
    QCOMPARE(window.fdsDecision->currentRow(), 2);
    QCOMPARE(grid->currentColumn(), column);
}

void tst_ColumnMenus::deleteCommandAsks_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    // left is how many of the three rows remain: 2 after a delete, 3 when it is refused.
    QTest::newRow("option off: deleted at once") << false << 0 << 2;
    QTest::newRow("No deletes nothing") << true << int(QMessageBox::No) << 3;
    QTest::newRow("Yes deletes") << true << int(QMessageBox::Yes) << 2;
}

void tst_ColumnMenus::deleteCommandAsks()
{
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(int, left);
    TfrmTestRegister window(*m_database, *m_transaction);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is made active and the grid focused before the delete action is triggered.
    QApplication::setActiveWindow(&window);
    window.DBGridEh1->setFocus();
    window.DBGridEh1->setConfirmDelete(confirm);
    // Row 1, id 2, is the one to delete.
    window.fdsDecision->setCurrentRow(1);
    QString asked;
    if (confirm) {
        whenModal<QMessageBox>(this, [&asked, answer](QMessageBox *box) {
            asked = box->text();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
    }
    // With confirmation on, the box's text and answer come from the callback; with it off no box
    // is expected and asked stays empty.
    window.DatasetDelete1()->trigger();
    QCOMPARE(asked, confirm ? QStringLiteral("Удалить запись?") : QString());
    QCOMPARE(window.fdsDecision->rowCount(), left);
    // The table agrees with the dataset, so the delete reached the database.
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from decision")).toInt(), left);
}

void tst_ColumnMenus::editDialogShowsTheOwnText()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    Db::FieldDeclaration effect;
    effect.name = QStringLiteral("EFFECT");
    effect.displayText = [](const QVariant &value) {
        return value.toInt() == 2 ? QStringLiteral("Исключение") : QStringLiteral("Иное");
    };
    // Declared after creation, so the dataset is reopened for the declaration to take effect; row
    // 1 has effect 2.
    window.fdsDecision->declareField(effect);
    window.fdsDecision->reopen();
    window.fdsDecision->setCurrentRow(1);
    Grid::DBGrid *grid = window.DBGridEh1;
    // The grid shows the declared text, not the stored number.
    QCOMPARE(grid->model()->index(1, grid->columnIndex(QStringLiteral("EFFECT"))).data().toString(),
             QStringLiteral("Исключение"));
    // The dialog works on the grid's current row.
    Framework::TnxEditDialog dialog(grid);
    QStringList texts;
    // EFFECT's display text is expected in the only read-only line edit of the dialog.
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (edit->isReadOnly())
            texts.append(edit->text());
    }
    QCOMPARE(texts, QStringList{QStringLiteral("Исключение")});
    // Moving to row 2 is expected to refresh the same open dialog, not a new one.
    window.fdsDecision->setCurrentRow(2);
    texts.clear();
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (edit->isReadOnly())
            texts.append(edit->text());
    }
    QCOMPARE(texts, QStringList{QStringLiteral("Иное")});
}

// A pick-list column with an edit button: Ctrl+E in the open cell editor opens the field
// editor over what was typed, and the cell editor then shows what the field editor posted.
void tst_ColumnMenus::editButtonOpensTheFieldEditor()
{
    TfrmTestRegister window(*m_database, *m_transaction);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    Grid::DBGrid *grid = window.DBGridEh1;
    const int name = grid->columnIndex(QStringLiteral("NAME"));
    // The pick list makes the NAME cell editor a combo box with an editable line.
    grid->setPickList(name, {QStringLiteral("Загрузка...")});
    QList<Grid::Column> columns = grid->columns();
    columns[name].editButton = true;
    columns[name].editButtonShortcut = QKeySequence(Qt::CTRL | Qt::Key_E);
    grid->setColumns(columns); // the window's base opens the field editor from the button
    window.fdsDecision->setCurrentRow(1);
    const QModelIndex cell = grid->model()->index(1, name);
    // The cell is made current before editing so the row and column match the editor's.
    grid->view()->setCurrentIndex(cell);
    grid->view()->edit(cell);
    // The open editor lives in the view's viewport.
    auto *combo = grid->view()->viewport()->findChild<QComboBox *>();
    QVERIFY(combo && combo->lineEdit());
    combo->lineEdit()->setText(QStringLiteral("Решение 2, набрано"));
    QString shown;
    whenModal<Framework::TdlgFormEditor>(this, [&shown](Framework::TdlgFormEditor *editor) {
        shown = editor->DBMemo1()->toPlainText();
        editor->DBMemo1()->setPlainText(QStringLiteral("Решение 2, исправлено"));
        editor->okButton()->click();
    });
    // The callback records what the field editor received, replaces the text and presses OK.
    QTest::keyClick(combo->lineEdit(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(shown, QStringLiteral("Решение 2, набрано"));
    QCOMPARE(combo->currentText(), QStringLiteral("Решение 2, исправлено"));
    // The field editor posts the record itself: the row is back in browse state and the database
    // holds the new name.
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Browse);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from decision where id = 2")),
             QVariant(QStringLiteral("Решение 2, исправлено")));
    // Committing the cell editor afterwards must still succeed and leave the dataset browsing.
    QVERIFY(grid->commitEditor());
    QCOMPARE(window.fdsDecision->state(), Db::DataSetState::Browse);
}

QTEST_MAIN(tst_ColumnMenus)
#include "tst_columnmenus.moc"
