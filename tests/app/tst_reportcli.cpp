#include "TestDatabase.h"

#include "platform/db/Transaction.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The command-line renderer as a batch job runs it: the program itself, its output, its
// messages and its exit code.
class tst_ReportCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();
    void exports_data();
    void exports();

private:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result runProgram(QStringList arguments) const;

    TestDatabase m_base;
    QTemporaryDir m_dir;
    QString m_firmTemplate;
};

namespace {

const char firmLetter[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <variable name="фирма">0</variable>
  <variable name="подпись">''</variable>
  <dataset name="firm"><![CDATA[select NAME from FIRM where ID = :фирма]]></dataset>
  <band type="reportTitle" name="Title"><![CDATA[<p>Фирме [firm.NAME]: [MoneyToStr(1234.5)]</p><p>[подпись]</p>]]></band>
</report>
)";

} // namespace

void tst_ReportCli::initTestCase()
{
    QVERIFY(m_base.isValid());
    auto db = m_base.connect();
    Db::Transaction transaction(*db);
    Db::Query query(transaction);
    query.setSql("insert into FIRM (ID, OPF, NAME, SHORTNAME, INN, OGRN) "
                 "values (12, 'ООО', 'Ромашка', 'Ромашка', 7704000001, 1027700000001)");
    query.execute();
    query.setSql("insert into IBE$REPORTS (IBE$REPORT_ID, IBE$REPORT_PARENT_ID, "
                 "IBE$REPORT_NAME, IBE$REPORT_SOURCE) values (1, 3, 'Письмо', ?)");
    query.setParameters({QByteArray(firmLetter)});
    query.execute();
    transaction.commit();
    m_firmTemplate = m_dir.filePath("письмо.fr3");
    QFile file(m_firmTemplate);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(firmLetter);
}

tst_ReportCli::Result tst_ReportCli::runProgram(QStringList arguments) const
{
    for (QString &argument : arguments)
        argument.replace("$BASE", m_base.path()).replace("$DIR", m_dir.path())
            .replace("$TEMPLATE", m_firmTemplate);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config")); // no stored alias
    environment.insert("HOME", m_dir.path());
    environment.remove("ISC_USER");
    environment.remove("ISC_PASSWORD");
    process.setProcessEnvironment(environment);
    process.start(VIRDA_REPORT_PROGRAM, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void tst_ReportCli::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // in standard output
    QTest::addColumn<QString>("message"); // in standard error
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--eval" << "";
    QTest::newRow("nothing to do") << QStringList{} << 1 << "" << "--id";
    QTest::newRow("id and file") << QStringList{"--id", "1", "--file", "$TEMPLATE"} << 1 << ""
                                 << "не оба";
    QTest::newRow("id not a number") << QStringList{"--id", "первый"} << 1 << "" << "первый";
    QTest::newRow("variable without a value")
        << QStringList{"--file", "$TEMPLATE", "--var", "фирма"} << 1 << "" << "имя=значение";
    QTest::newRow("unknown output format")
        << QStringList{"--file", "$TEMPLATE", "--out", "$DIR/x.doc"} << 1 << "" << "x.doc";
    QTest::newRow("expression") << QStringList{"--eval", "MoneyToStr(1234.5)"} << 0
                                << "Одна тысяча двести тридцать четыре рубля 50 копеек" << "";
    QTest::newRow("bad expression") << QStringList{"--eval", "1 +* 2"} << 3 << "" << "SyntaxError";
    QTest::newRow("stored report")
        << QStringList{"--id", "1", "--database", "$BASE", "--var", "фирма=12", "--text",
                       "подпись=Директор О'Брайен"}
        << 0 << "Фирме Ромашка: Одна тысяча двести тридцать четыре рубля 50 копеек\n"
                "Директор О'Брайен" << "";
    QTest::newRow("template file, text variable as the windows pass it")
        << QStringList{"--file", "$TEMPLATE", "--database", "$BASE", "--var", "фирма='12'"}
        << 0 << "Фирме Ромашка" << "";
    QTest::newRow("missing report")
        << QStringList{"--id", "99", "--database", "$BASE"} << 2 << "" << "99";
    QTest::newRow("missing template file")
        << QStringList{"--file", "$DIR/нет.fr3"} << 2 << "" << "нет.fr3";
    QTest::newRow("bad variable expression")
        << QStringList{"--id", "1", "--database", "$BASE", "--var", "фирма=12 +* 1"} << 3 << ""
        << "фирма";
    QTest::newRow("broken database name")
        << QStringList{"--id", "1", "--database", "$DIR/нет.fdb"} << 4 << "" << "нет.fdb";
}

void tst_ReportCli::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, message);
    const Result result = runProgram(arguments);
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QString("exit %1: %2").arg(result.exitCode).arg(result.err)));
    QVERIFY2(result.out.contains(output), qPrintable(result.out));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void tst_ReportCli::exports_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << "счет.pdf" << QByteArray("%PDF");
    QTest::newRow("odt") << "счет.odt" << QByteArray("PK");
    QTest::newRow("html") << "счет.html" << QByteArray("<");
    QTest::newRow("text") << "счет.txt" << QByteArray("Фирме Ромашка");
}

void tst_ReportCli::exports()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, start);
    const QString path = m_dir.filePath(fileName);
    const Result result = runProgram(
        {"--id", "1", "--database", "$BASE", "--var", "фирма=12", "--out", path});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.err.contains("страниц: 1"), qPrintable(result.err));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    if (fileName.endsWith("html"))
        QVERIFY(QString::fromUtf8(bytes).contains("Ромашка"));
}

QTEST_MAIN(tst_ReportCli)
#include "tst_reportcli.moc"
