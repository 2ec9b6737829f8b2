#include "ModalDriver.h"
#include "RegisterTestBase.h"

#include "framework/TnxChildForm.h"
#include "framework/TnxEditDialog.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/DBGrid.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Firms as a register shows them: a name, a licence, a memo, a tick, a number, a date, a
// chosen subject and what the server computes beside the row (read-only fields); the city
// and the second tick are read-only columns.
class TfrmCards : public Framework::TnxChildForm
{
public:
    TfrmCards(Db::Database &database, Db::Transaction &transaction)
        : TnxChildForm(database, transaction)
    {
        fdsFirm = createDataSet(QStringLiteral("fdsFirm"));
        fdsFirm->setSelectSql(QStringLiteral(
            "select f.*, f.reg_date + 365 as next_date, cast(f.number * 2 as integer) as twice "
            "from firm f order by f.id"));
        fdsFirm->setUpdateTable(QStringLiteral("FIRM"));
        fdsFirm->setKeyFields(QStringLiteral("ID"));
        fdsFirm->setReadOnlyBeyondUpdateTable(true);
        fdsFirm->setRequiredFromMetadata(true);
        DBGridEh1 = createGrid(QStringLiteral("DBGridEh1"), fdsFirm, this);
        Grid::Column subject(QStringLiteral("SUBJECTID"), QStringLiteral("Субъект"));
        subject.pickList = {QStringLiteral("Москва"), QStringLiteral("Тверь")};
        subject.keyList = {QStringLiteral("77"), QStringLiteral("69")};
        Grid::Column city(QStringLiteral("CITY"), QStringLiteral("Город"));
        city.readOnly = true;
        Grid::Column checked(QStringLiteral("CHECKED"), QStringLiteral("Проверена"));
        checked.readOnly = true;
        DBGridEh1->setColumns({Grid::Column(QStringLiteral("NAME"), QStringLiteral("Название")),
                               Grid::Column(QStringLiteral("LICENSE"), QStringLiteral("Лицензия")),
                               Grid::Column(QStringLiteral("COMMENT"), QStringLiteral("Примечания")),
                               Grid::Column(QStringLiteral("INN"), QStringLiteral("ИНН")),
                               Grid::Column(QStringLiteral("AFFILANT"), QStringLiteral("Аффилирована")),
                               Grid::Column(QStringLiteral("NUMBER"), QStringLiteral("Дом")),
                               Grid::Column(QStringLiteral("REG_DATE"), QStringLiteral("Регистрация")),
                               subject, city, checked,
                               Grid::Column(QStringLiteral("NEXT_DATE"), QStringLiteral("Следующая")),
                               Grid::Column(QStringLiteral("TWICE"), QStringLiteral("Дважды"))});
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(DBGridEh1);
        completeCreation();
    }

    Db::DataSet *fdsFirm;
    Grid::DBGrid *DBGridEh1;
};

// The editor the dialog labels with `title`.
QWidget *editorOf(const Framework::TnxEditDialog &dialog, const QString &title)
{
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text() == title + QLatin1Char(':'))
            return label->buddy();
    }
    return nullptr;
}

} // namespace

// The record card as the user meets it: what cancelling puts back, which editors take
// typing, where Tab goes.
class tst_RecordCard : public RegisterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cancellingPutsBack_data();
    void cancellingPutsBack();
    void aChangePendingBeforeStaysPending();
    void readOnlyEditorsTakeNothing_data();
    void readOnlyEditorsTakeNothing();
    void tabLeavesTheMemo();
    void cancelAbandonsAnInvalidDate();
    void typingOnAReadOnlyCellMovesNothing();

private:
    QVariant stored(const QString &sql) { return m_database->queryValue(sql); }
};

void tst_RecordCard::initTestCase()
{
    const QString failure = prepare({
        "insert into firm (id, opf, name, inn, ogrn, license, comment, number, reg_date) "
        "values (1, 'ООО', 'Альфа', 1, 1, 'Л-1', 'первая', 3, '2020-10-09')",
        "insert into firm (id, opf, name, inn, ogrn, license, comment, number, reg_date) "
        "values (2, 'ООО', 'Бета', 2, 2, 'Л-2', 'вторая', 5, '2019-09-10')",
        "insert into firm (id, opf, name, inn, ogrn, license, comment, number, reg_date) "
        "values (3, 'ООО', 'Гамма', 3, 3, 'Л-3', 'третья', 7, '2018-09-10')",
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_RecordCard::init()
{
    m_database->queryValue(QStringLiteral("update firm set license = 'Л-' || id"));
}

void tst_RecordCard::cancellingPutsBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the button «Отмена»") << QStringLiteral("button");
    QTest::newRow("Esc") << QStringLiteral("escape");
    QTest::newRow("the close box") << QStringLiteral("close");
}

// A licence typed in the card and cancelled reaches neither the grid nor the database, also
// when the grid moves on afterwards.
void tst_RecordCard::cancellingPutsBack()
{
    QFETCH(QString, how);
    TfrmCards window(*m_database, *m_transaction);
    window.show();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    dialog.show();
    auto *licence = qobject_cast<QLineEdit *>(editorOf(dialog, QStringLiteral("Лицензия")));
    QVERIFY(licence);
    licence->setFocus();
    QTest::keyClicks(licence, QStringLiteral("-999"));
    QCOMPARE(window.fdsFirm->value(QStringLiteral("LICENSE")), QVariant(QStringLiteral("Л-1-999")));
    if (how == QLatin1String("button"))
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(licence, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Browse);
    QCOMPARE(window.DBGridEh1->model()->cellText(0, 1), QStringLiteral("Л-1"));
    window.fdsFirm->next();
    QCOMPARE(stored(QStringLiteral("select license from firm where id = 1")),
             QVariant(QStringLiteral("Л-1")));
}

// What was typed in the grid before the card opened stays typed; only the card's own
// change goes.
void tst_RecordCard::aChangePendingBeforeStaysPending()
{
    TfrmCards window(*m_database, *m_transaction);
    window.show();
    window.fdsFirm->setValue(QStringLiteral("NAME"), QStringLiteral("Альфа-Плюс"));
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    dialog.show();
    auto *licence = qobject_cast<QLineEdit *>(editorOf(dialog, QStringLiteral("Лицензия")));
    QTest::keyClicks(licence, QStringLiteral("7"));
    dialog.reject();
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Edit);
    QCOMPARE(window.fdsFirm->value(QStringLiteral("NAME")), QVariant(QStringLiteral("Альфа-Плюс")));
    QCOMPARE(window.fdsFirm->value(QStringLiteral("LICENSE")), QVariant(QStringLiteral("Л-1")));
    window.fdsFirm->post();
    QCOMPARE(stored(QStringLiteral("select name || license from firm where id = 1")),
             QVariant(QStringLiteral("Альфа-ПлюсЛ-1")));
    m_database->queryValue(QStringLiteral("update firm set name = 'Альфа' where id = 1"));
}

void tst_RecordCard::readOnlyEditorsTakeNothing_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("text of a read-only column") << QStringLiteral("Город");
    QTest::newRow("check box of a read-only column") << QStringLiteral("Проверена");
    QTest::newRow("date computed by the server") << QStringLiteral("Следующая");
    QTest::newRow("number computed by the server") << QStringLiteral("Дважды");
}

// Each editor kind shows a read-only field as read-only and takes no key: the record never
// goes into edit from it and no message scolds.
void tst_RecordCard::readOnlyEditorsTakeNothing()
{
    QFETCH(QString, title);
    TfrmCards window(*m_database, *m_transaction);
    window.show();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    dialog.show();
    QWidget *editor = editorOf(dialog, title);
    QVERIFY(editor);
    bool scolded = false;
    whenModal<QMessageBox>(&dialog, [&scolded](QMessageBox *box) {
        scolded = true;
        box->close();
    });
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        QVERIFY(line->isReadOnly());
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor))
        QVERIFY(spin->isReadOnly());
    else
        QVERIFY(!editor->isEnabled());
    QWidget *typed = editor->focusProxy() ? editor->focusProxy() : editor;
    QTest::keyClicks(typed, QStringLiteral("12"));
    QTest::keyClick(typed, Qt::Key_Space);
    QTest::keyClick(typed, Qt::Key_Up);
    QCoreApplication::processEvents();
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Browse);
    QVERIFY(!scolded);
    // the same kinds stay editable where the field is
    for (const QString &editable : {QStringLiteral("Лицензия"), QStringLiteral("Аффилирована"),
                                    QStringLiteral("Регистрация"), QStringLiteral("Дом"),
                                    QStringLiteral("Примечания"), QStringLiteral("Субъект")})
        QVERIFY2(editorOf(dialog, editable)->isEnabled(), qPrintable(editable));
    QVERIFY(!qobject_cast<QLineEdit *>(editorOf(dialog, QStringLiteral("Лицензия")))->isReadOnly());
}

// Tab from the memo reaches the next field and types nothing into the memo.
void tst_RecordCard::tabLeavesTheMemo()
{
    TfrmCards window(*m_database, *m_transaction);
    window.show();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto *memo = qobject_cast<QPlainTextEdit *>(editorOf(dialog, QStringLiteral("Примечания")));
    QVERIFY(memo);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editorOf(dialog, QStringLiteral("ИНН")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("первая"));
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Browse);
}

// A date the field refuses does not hold the card: «Отмена» closes it without a message,
// and the row is as it was.
void tst_RecordCard::cancelAbandonsAnInvalidDate()
{
    TfrmCards window(*m_database, *m_transaction);
    window.show();
    Framework::TnxEditDialog dialog(window.DBGridEh1);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto *date = qobject_cast<QLineEdit *>(editorOf(dialog, QStringLiteral("Регистрация")));
    QVERIFY(date);
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("31.02.20"));
    bool scolded = false;
    whenModal<QMessageBox>(&dialog, [&scolded](QMessageBox *box) {
        scolded = true;
        box->close();
    });
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"));
    cancel->setFocus(); // a click gives the button the focus first
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!scolded);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Browse);
    QCOMPARE(window.fdsFirm->value(QStringLiteral("REG_DATE")), QVariant(QDate(2020, 10, 9)));
}

// Typing on a read-only cell (the server's date) leaves the current row where it was, even
// when another row's value starts with what was typed, and says why in a note.
void tst_RecordCard::typingOnAReadOnlyCellMovesNothing()
{
    TfrmCards window(*m_database, *m_transaction);
    window.show();
    QString note;
    connect(window.DBGridEh1, &Grid::DBGrid::noteRequested, this,
            [&note](const QString &text) { note = text; });
    QTableView *view = window.DBGridEh1->view();
    window.fdsFirm->setCurrentRow(2);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(2, 10));
    QTest::keyClicks(view, QStringLiteral("09.1"));
    QCOMPARE(window.fdsFirm->currentRow(), 2);
    QCOMPARE(window.fdsFirm->state(), Db::DataSetState::Browse);
    QVERIFY(note.contains(QStringLiteral("Следующая")));
    // an editable cell still opens its editor on a key
    view->setCurrentIndex(view->model()->index(2, 1));
    QTest::keyClicks(view, QStringLiteral("Z"));
    QLineEdit *opened = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(opened && opened->isVisible());
    QCOMPARE(opened->text(), QStringLiteral("Z"));
    QCOMPARE(window.fdsFirm->currentRow(), 2);
}

QTEST_MAIN(tst_RecordCard)
#include "tst_recordcard.moc"
