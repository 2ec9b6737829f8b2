#include "ModalDriver.h"
#include "RegisterTestBase.h"

#include "framework/TnxChildForm.h"
#include "framework/TnxEditDialog.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/DateLineEdit.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/ErrorGuard.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Decisions with a firm look-up whose list holds two firms of one name, as the protocol
// window declares them, and a read-only grid of protocol kinds beside them.
class TfrmDecisions : public Framework::TnxChildForm
{
public:
    TfrmDecisions(Db::Database &database, Db::Transaction &transaction)
        : TnxChildForm(database, transaction)
    {
        fdsFirm = createDataSet(QStringLiteral("fdsFirm"));
        fdsFirm->setSelectSql(QStringLiteral("select id, name||' '||opf from firm order by name"));
        fdsDecisions = createDataSet(QStringLiteral("fdsDecisions"));
        fdsDecisions->setSelectSql(QStringLiteral("select * from p_i order by firm_id"));
        fdsDecisions->setInsertSql(QStringLiteral(
            "INSERT INTO P_I( ID, DATE_, BUSINESS, KIND, FIRM_ID, COMMENT, INSURE_DATE, RN ) "
            "VALUES( :ID, :DATE_, :BUSINESS, :KIND, :FIRM_ID, :COMMENT, :INSURE_DATE, :RN )"));
        fdsDecisions->setUpdateSql(QStringLiteral(
            "UPDATE P_I SET COMMENT = :COMMENT, INSURE_DATE = :INSURE_DATE, RN = :RN WHERE ID = "
            ":OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND "
            "and FIRM_ID = :OLD_FIRM_ID"));
        fdsDecisions->setRefreshSql(QStringLiteral(
            "select * from p_i where ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = "
            ":OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"));
        fdsDecisions->setKeyFields(QStringLiteral("ID;DATE_;BUSINESS;KIND;FIRM_ID"));
        Db::FieldDeclaration firm;
        firm.name = QStringLiteral("FirmName");
        firm.title = QStringLiteral("Фирма");
        firm.size = 265;
        firm.lookup = {{QStringLiteral("FIRM_ID")}, fdsFirm, {QStringLiteral("ID")},
                       QStringLiteral("CONCATENATION")};
        fdsDecisions->declareField(firm);
        for (const char *name : {"ID", "DATE_", "BUSINESS", "KIND"}) {
            Db::FieldDeclaration key;
            key.name = QString::fromLatin1(name);
            key.defaultValue = name == QByteArray("DATE_") ? QVariant(QDate(2020, 1, 10))
                               : name == QByteArray("BUSINESS") ? QVariant(QStringLiteral("С"))
                                                                : QVariant(1);
            fdsDecisions->declareField(key);
        }
        fdsKinds = createDataSet(QStringLiteral("fdsKinds"));
        fdsKinds->setSelectSql(QStringLiteral("select * from pkind"));
        DBGridEh1 = createGrid(QStringLiteral("DBGridEh1"), fdsDecisions, this);
        DBGridEh1->setColumns({Grid::Column(QStringLiteral("FirmName")),
                               Grid::Column(QStringLiteral("COMMENT"), QStringLiteral("Примечание")),
                               Grid::Column(QStringLiteral("INSURE_DATE"), QStringLiteral("Дата")),
                               Grid::Column(QStringLiteral("RN"), QStringLiteral("Номер"))});
        DBGridEh2 = createGrid(QStringLiteral("DBGridEh2"), fdsKinds, this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(DBGridEh1);
        layout->addWidget(DBGridEh2);
        completeCreation();
    }

    Db::DataSet *fdsFirm;
    Db::DataSet *fdsDecisions;
    Db::DataSet *fdsKinds;
    Grid::DBGrid *DBGridEh1;
    Grid::DBGrid *DBGridEh2;
};

} // namespace

// The edit paths of a register window: what the grid's editors, the edit dialog, the record
// commands and closing the window do with what the user chose and typed.
class tst_EditPaths : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void namesakeChosenInTheGrid();
    void namesakeChosenInTheDialog();
    void emptyMeansNull();
    void saveTakesTheOpenEditor();
    void insertKeyAfterAReadOnlyMenu();
    void keyboardAfterARefusal();
    void closingPostsOrStays_data();
    void closingPostsOrStays();

private:
    QVariant stored(const QString &sql) { return m_database->queryValue(sql); }
    // Opens the cell editor of `column` on the current row and returns it.
    template<typename T>
    T *openEditor(TfrmDecisions &window, int column);
    int secondAlfa(TfrmDecisions &window) const;
};

void tst_EditPaths::initTestCase()
{
    const QString failure = prepare({
        "insert into pkind (id, name) values (1, 'Совет')",
        "insert into protocol (id, date_, business, kind) values (1, '2020-01-10', 'С', 1)",
        "insert into firm (id, opf, name, inn, ogrn) values (1, 'ООО', 'Альфа', 1, 1)",
        "insert into firm (id, opf, name, inn, ogrn) values (2, 'ООО', 'Бета', 2, 2)",
        "insert into firm (id, opf, name, inn, ogrn) values (3, 'ООО', 'Альфа', 3, 3)",
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_EditPaths::init()
{
    m_database->queryValue(QStringLiteral("delete from p_i"));
    m_database->queryValue(QStringLiteral(
        "insert into p_i (id, date_, business, kind, firm_id, comment) values "
        "(1, '2020-01-10', 'С', 1, 1, 'первая')"));
}

template<typename T>
T *tst_EditPaths::openEditor(TfrmDecisions &window, int column)
{
    QTableView *view = window.DBGridEh1->view();
    const QModelIndex cell = view->model()->index(window.fdsDecisions->currentRow(), column);
    view->setCurrentIndex(cell);
    view->edit(cell);
    // an editor closed before waits hidden for its deletion
    for (T *editor : view->viewport()->findChildren<T *>()) {
        if (!editor->isHidden())
            return editor;
    }
    return nullptr;
}

int tst_EditPaths::secondAlfa(TfrmDecisions &window) const
{
    return window.fdsFirm->value(0, 0).toInt() == 3 ? 0 : 1;
}

void tst_EditPaths::namesakeChosenInTheGrid()
{
    TfrmDecisions window(*m_database, *m_transaction);
    window.show();
    window.fdsDecisions->append();
    auto *combo = openEditor<QComboBox>(window, 0);
    QVERIFY(combo);
    // an empty entry first (the look-up may stay empty), then both namesakes
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(0), QString());
    const int item = combo->findData(secondAlfa(window));
    QCOMPARE(combo->itemText(item), combo->itemText(item == 1 ? 2 : 1));
    combo->setCurrentIndex(item);
    emit combo->activated(item);
    QCOMPARE(window.fdsDecisions->value(QStringLiteral("FIRM_ID")), QVariant(3));
    window.fdsDecisions->post();
    QCOMPARE(stored(QStringLiteral("select count(*) from p_i where firm_id = 3")),
             QVariant(qlonglong(1)));
    // on the posted row the firm can no longer change: the update never writes it
    const QModelIndex posted = window.DBGridEh1->view()->model()->index(
        window.fdsDecisions->currentRow(), 0);
    QVERIFY(!(posted.flags() & Qt::ItemIsEditable));
    QVERIFY(window.DBGridEh1->view()->model()->index(0, 1).flags() & Qt::ItemIsEditable);
}

void tst_EditPaths::namesakeChosenInTheDialog()
{
    TfrmDecisions window(*m_database, *m_transaction);
    window.fdsDecisions->append();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    auto *combo = dialog.findChild<QComboBox *>();
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), 0); // nothing chosen yet: the empty entry
    const int item = combo->findData(secondAlfa(window));
    combo->setCurrentIndex(item);
    emit combo->activated(item);
    QCOMPARE(window.fdsDecisions->value(QStringLiteral("FIRM_ID")), QVariant(3));
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QVERIFY(window.fdsDecisions->value(QStringLiteral("FIRM_ID")).isNull());
    window.fdsDecisions->cancel();
}

// A date or number left empty is NULL, in the grid and in the dialog; never today or a
// placeholder.
void tst_EditPaths::emptyMeansNull()
{
    TfrmDecisions window(*m_database, *m_transaction);
    window.show();
    Db::DataSet *decisions = window.fdsDecisions;
    auto *date = openEditor<Grid::DateLineEdit>(window, 2);
    QVERIFY(date);
    QCOMPARE(date->text(), QString());
    window.DBGridEh1->post(); // the untouched empty editor is taken, and stays empty
    QVERIFY(decisions->value(QStringLiteral("INSURE_DATE")).isNull());

    date = openEditor<Grid::DateLineEdit>(window, 2);
    date->setText(QStringLiteral("05.06.2021"));
    window.DBGridEh1->post();
    QCOMPARE(stored(QStringLiteral("select insure_date from p_i")), QVariant(QDate(2021, 6, 5)));
    date = openEditor<Grid::DateLineEdit>(window, 2);
    QCOMPARE(date->text(), QStringLiteral("05.06.2021"));
    date->clear();
    window.DBGridEh1->post();
    QVERIFY(stored(QStringLiteral("select insure_date from p_i")).isNull());

    decisions->setValue(QStringLiteral("INSURE_DATE"), QDate(2022, 2, 2));
    decisions->setValue(QStringLiteral("RN"), 12);
    decisions->post();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    auto *dialogDate = dialog.findChild<Grid::DateLineEdit *>();
    QVERIFY(dialogDate);
    QCOMPARE(dialogDate->text(), QStringLiteral("02.02.2022"));
    dialogDate->clear();
    emit dialogDate->textEdited(QString());
    auto *number = dialog.findChild<QSpinBox *>();
    QVERIFY(number);
    QCOMPARE(number->value(), 12);
    number->clear();
    number->interpretText();
    QVERIFY(dialog.applyChanges());
    QVERIFY(stored(QStringLiteral("select insure_date from p_i")).isNull());
    QVERIFY(stored(QStringLiteral("select rn from p_i")).isNull());
}

// "Сохранить" while the first change of a row is still in its cell editor: the typed text is
// taken and posted.
void tst_EditPaths::saveTakesTheOpenEditor()
{
    TfrmDecisions window(*m_database, *m_transaction);
    window.show();
    auto *edit = openEditor<QLineEdit>(window, 1);
    QVERIFY(edit);
    edit->setText(QStringLiteral("набрано"));
    QVERIFY(window.DBGridEh1->isEditing()); // Ctrl+S is offered for the open editor
    Ui::GridCommands *commands = window.DBGridEh1;
    commands->post();
    QCOMPARE(stored(QStringLiteral("select comment from p_i")), QVariant(QStringLiteral("набрано")));
    QCOMPARE(window.fdsDecisions->state(), Db::DataSetState::Browse);

}

// The record commands follow the focus: a menu once shown on a read-only grid leaves Ins
// working in an editable one.
void tst_EditPaths::insertKeyAfterAReadOnlyMenu()
{
    TfrmDecisions window(*m_database, *m_transaction);
    window.show();
    QApplication::setActiveWindow(&window);
    QTimer::singleShot(0, window.gridPopupMenu(), &QMenu::close);
    window.DBGridEh2->view()->setFocus();
    window.popupGridMenu(window.DBGridEh2, QPoint(10, 10));
    QVERIFY(!window.DatasetInsert1()->isEnabled());
    QApplication::setActiveWindow(&window); // the menu took the activation with it
    window.DBGridEh1->view()->setFocus();
    QVERIFY(window.DatasetInsert1()->isEnabled());
    window.DatasetInsert1()->trigger();
    QCOMPARE(window.fdsDecisions->state(), Db::DataSetState::Insert);
    window.fdsDecisions->cancel();
    window.DBGridEh2->view()->setFocus();
    QVERIFY(!window.DatasetInsert1()->isEnabled());
}

// A refusal's message takes the keyboard away; the grid takes it back so that Ctrl+S posts the
// row left in insert; Esc in the grid drops the new row.
void tst_EditPaths::keyboardAfterARefusal()
{
    TfrmDecisions window(*m_database, *m_transaction);
    window.show();
    QApplication::setActiveWindow(&window);
    QTableView *view = window.DBGridEh1->view();
    view->setFocus();
    const int rows = window.fdsDecisions->rowCount();
    window.DatasetInsert1()->trigger();
    QCOMPARE(window.fdsDecisions->state(), Db::DataSetState::Insert);
    Ui::setErrorPresenter([](QWidget *, const QString &) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus(); // as a message box that takes the keyboard and goes
    });
    emit window.DBGridEh1->errorOccurred(QStringLiteral("Поле «ОГРН» должно быть заполнено."));
    Ui::setErrorPresenter({});
    QTRY_VERIFY(window.DBGridEh1->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(window.DatasetPost1()->isEnabled());
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(window.fdsDecisions->state(), Db::DataSetState::Browse);
    QCOMPARE(window.fdsDecisions->rowCount(), rows);
}

void tst_EditPaths::closingPostsOrStays_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("answer");
    QTest::newRow("«Да», a change that can be posted") << false << int(QMessageBox::Yes);
    QTest::newRow("«Да», a change the database refuses") << true << int(QMessageBox::Yes);
    QTest::newRow("«Нет» drops the change") << false << int(QMessageBox::No);
    QTest::newRow("«Отмена» keeps the window") << false << int(QMessageBox::Cancel);
}

// Closing a window with a pending change asks whether to save it. «Да» posts it, and a
// refused change keeps the window open, with the reason shown and the row as typed; «Нет»
// drops it; «Отмена» keeps the window with the row as typed.
void tst_EditPaths::closingPostsOrStays()
{
    QFETCH(bool, refused);
    QFETCH(int, answer);
    QPointer<TfrmDecisions> window = new TfrmDecisions(*m_database, *m_transaction);
    window->setWindowTitle(QStringLiteral("Протоколы"));
    window->show();
    Db::DataSet *decisions = window->fdsDecisions;
    if (refused) {
        decisions->append(); // no firm: the database takes no decision without one
        decisions->setValue(QStringLiteral("COMMENT"), QStringLiteral("без фирмы"));
    } else {
        decisions->setValue(QStringLiteral("COMMENT"), QStringLiteral("при закрытии"));
    }
    QString asked;
    QString shown;
    whenModal<QMessageBox>(qApp, [&asked, &shown, refused, answer](QMessageBox *question) {
        asked = question->text();
        if (refused) {
            whenModal<QMessageBox>(qApp, [&shown](QMessageBox *box) {
                shown = box->text();
                box->close();
            });
        }
        question->button(QMessageBox::StandardButton(answer))->click();
    });
    const bool closed = window->close();
    QCOMPARE(asked, QStringLiteral("Сохранить изменения в окне «Протоколы»?"));
    const bool keeps = refused || answer == QMessageBox::Cancel;
    QCOMPARE(closed, !keeps);
    if (keeps) {
        QVERIFY(window && window->isVisible());
        QCOMPARE(decisions->state(), refused ? Db::DataSetState::Insert : Db::DataSetState::Edit);
        QCOMPARE(decisions->value(QStringLiteral("COMMENT")),
                 QVariant(refused ? QStringLiteral("без фирмы") : QStringLiteral("при закрытии")));
        QCOMPARE(shown.isEmpty(), !refused);
        decisions->cancel();
        QVERIFY(window->close()); // nothing pending: no question
    }
    QCOMPARE(stored(QStringLiteral("select comment from p_i")),
             QVariant(answer == QMessageBox::Yes && !refused ? QStringLiteral("при закрытии")
                                                              : QStringLiteral("первая")));
    QTRY_VERIFY(!window); // a closed window deletes itself
}

QTEST_MAIN(tst_EditPaths)
#include "tst_editpaths.moc"
