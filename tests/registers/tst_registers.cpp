#include "TestDatabase.h"

#include "registers/RegisterWindows.h"
#include "registers/TfrmDicEditor.h"
#include "registers/TfrmProtocol.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/ui/ColumnColors.h"

#include <QSettings>
#include <QtTest>

using namespace Registers;

// The protocols window and the dictionary editor on a real database.
class tst_Registers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registration();
    void protocolsAndDecisions();
    void dictionaryList();
    void twoColumnKey();
    void keyAssignedByTheDatabase();

private:
    static QStringList titles(const Grid::DBGrid *grid);
    static bool choose(TfrmDicEditor &editor, const QString &table);

    QTemporaryDir m_home;
    TestDatabase m_test;
    std::unique_ptr<Db::Database> m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
};

void tst_Registers::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    Ui::ColumnColors::initialise();
    QVERIFY(m_test.isValid());
    m_database = m_test.connect();
    for (const char *sql : {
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
             "comment on table T_AUTO is 'Автономера (словарь)'"}) {
        try {
            m_database->queryValue(QString::fromUtf8(sql));
        } catch (const Db::Error &error) {
            QFAIL(qPrintable(error.userText()));
        }
    }
    m_database->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn, city, subjectid) values "
        "(4, 'ООО', 'Ёлка', 'Ёлка', '7700000004', '1027700000004', 'Москва', 77)"));
    m_transaction = std::make_unique<Db::Transaction>(*m_database);
}

QStringList tst_Registers::titles(const Grid::DBGrid *grid)
{
    QStringList result;
    for (int column = 0; column < grid->columnCount(); ++column)
        result.append(grid->model()->title(column).joined());
    return result;
}

void tst_Registers::registration()
{
    QHash<int, WindowFactory> rows;
    registerWindows([&rows](int tag, WindowFactory factory) { rows.insert(tag, factory); },
                    *m_database, *m_transaction);
    QCOMPARE(rows.size(), 2);
    std::unique_ptr<QWidget> protocols(rows.value(6)());
    std::unique_ptr<QWidget> dictionaries(rows.value(88)());
    QCOMPARE(protocols->metaObject()->className(), "Registers::TfrmProtocol");
    QCOMPARE(dictionaries->metaObject()->className(), "Registers::TfrmDicEditor");
}

void tst_Registers::protocolsAndDecisions()
{
    TfrmProtocol window(*m_database, *m_transaction);
    QCOMPARE(titles(window.DBGridEh1),
             QStringList({"Номер", "Дата", "Вид протокола", "ВИРДА"}));
    QCOMPARE(titles(window.DBGridEh2).mid(0, 5),
             QStringList({"№", "Дата", "Организация", "Решение", "COMMENT"}));
    QCOMPARE(window.DBGridEh1->detailWidget(), window.DBGridEh2);
    Db::DataSet *protocols = window.fdsProtocol;
    QCOMPARE(protocols->value(QStringLiteral("ID")).toInt(), 7); // newest first
    QCOMPARE(protocols->value(QStringLiteral("KindName")), QVariant(QStringLiteral("Правление")));
    QVERIFY(window.pFIBDataSet1->isActive());

    Db::DataSet *decisions = window.pFIBDataSet1;
    decisions->insert();
    QCOMPARE(decisions->value(QStringLiteral("ID")).toInt(), 7);
    QCOMPARE(decisions->value(QStringLiteral("DATE_")).toDate(), QDate(2023, 3, 1));
    QCOMPARE(decisions->value(QStringLiteral("BUSINESS")), QVariant(QStringLiteral("С")));
    QCOMPARE(decisions->value(QStringLiteral("KIND")).toInt(), 2);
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
    protocols->cancel();
}

bool tst_Registers::choose(TfrmDicEditor &editor, const QString &table)
{
    return editor.fdsDicList->locate({QStringLiteral("NAME")}, {table});
}

void tst_Registers::dictionaryList()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    Db::DataSet *list = editor.fdsDicList;
    list->fetchAll();
    QStringList shown;
    for (int row = 0; row < list->rowCount(); ++row)
        shown.append(list->value(row, list->fieldIndex(QStringLiteral("TITLE"))).toString());
    QVERIFY(shown.contains(QStringLiteral("Виды проверок ")));
    QVERIFY(shown.contains(QStringLiteral("Автономера ")));
    QVERIFY(!list->locate({QStringLiteral("NAME")}, {QStringLiteral("NOT_A_DIC")}));
    QCOMPARE(titles(editor.DBGridEh1), QStringList({"Словарь"}));
    // the first dictionary by title is shown at once; moving shows the next one
    list->first();
    QVERIFY(editor.fdsDic->isActive());
    QCOMPARE(editor.fdsDic->updateTable(), list->value(QStringLiteral("NAME")).toString().trimmed());
    QVERIFY(choose(editor, QStringLiteral("PKIND")));
    QCOMPARE(editor.fdsDic->updateTable(), QStringLiteral("PKIND"));
    QCOMPARE(editor.fdsDic->keyFields(), QStringList({"ID"}));
    QCOMPARE(titles(editor.DBGridEh2), QStringList({"ID", "NAME"}));
}

void tst_Registers::twoColumnKey()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    QVERIFY(choose(editor, QStringLiteral("CHV")));
    Db::DataSet *values = editor.fdsDic;
    QCOMPARE(values->keyFields(), QStringList({"VV", "ODO", "VIRDA"}));
    QVERIFY(values->locate({QStringLiteral("ODO")}, {300}));
    values->setValue(QStringLiteral("ODO"), 400);
    values->post();
    QCOMPARE(m_database->queryValue(QStringLiteral("select amount from chv where odo = 400")),
             QVariant(6000));
    QCOMPARE(m_database->queryValue(QStringLiteral("select amount from chv where odo = 200")),
             QVariant(5000));
    values->deleteRecord();
    QCOMPARE(m_database->queryValue(QStringLiteral("select count(*) from chv")).toInt(), 1);
}

void tst_Registers::keyAssignedByTheDatabase()
{
    TfrmDicEditor editor(*m_database, *m_transaction);
    QVERIFY(choose(editor, QStringLiteral("T_AUTO")));
    Db::DataSet *values = editor.fdsDic;
    QVERIFY(values->findField(QStringLiteral("ID")));
    values->insert();
    values->setValue(QStringLiteral("NAME"), QStringLiteral("первый"));
    values->post();
    QCOMPARE(values->value(QStringLiteral("ID")).toInt(), 10);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from t_auto where id = 10")),
             QVariant(QStringLiteral("первый")));
}

QTEST_MAIN(tst_Registers)
#include "tst_registers.moc"
