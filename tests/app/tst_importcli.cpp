/*
 * Runs the import program as a separate process with chosen arguments and checks its exit code,
 * standard output and standard error. initTestCase puts one firm into a test database; that firm's
 * short name appears in the expected payment line. run_data lists cases ranging from missing
 * options to a full bank import. run substitutes paths into the arguments, isolates the child from
 * the caller's settings and credentials, and then compares the results.
 */
#include "TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The command-line import as a nightly job runs it: the program itself, its output, its
// messages and its exit code.
class tst_ImportCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();

private:
    TestDatabase m_base;
    QTemporaryDir m_dir;
};

void tst_ImportCli::initTestCase()
{
    QVERIFY(m_base.isValid());
    QVERIFY(m_dir.isValid());
    // queryValue is used here only to run the insert.
    m_base.connect()->queryValue(QStringLiteral(
        "insert into firm (id, opf, name, shortname, inn, ogrn) values "
        "(10, 'ООО', 'Стройтрест №1', 'Стройтрест', 7701234567, 1027700000010)"));
}

void tst_ImportCli::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // in standard output
    QTest::addColumn<QString>("message"); // in standard error
    const QString files = QStringLiteral(VIRDA_BANK_FILES);
    // Exit codes in these cases: 1 for argument errors, 2 when the file or the import address is
    // missing, 3 for a malformed statement, 0 on success. The message column is a fragment
    // expected in standard error.
    QTest::newRow("no source") << QStringList{"--year", "2024"} << 1 << "" << "--source";
    QTest::newRow("a year to come") << QStringList{"--source", "bank", "--year", "2999"} << 1
                                    << "" << "--year";
    QTest::newRow("bank without a file") << QStringList{"--source", "bank", "--year", "2024"}
                                         << 1 << "" << "--file";
    // $DIR and $BASE are placeholders that run replaces with the temporary directory and the test
    // database's path.
    QTest::newRow("no such file")
        << QStringList{"--source", "bank", "--year", "2024", "--file", "$DIR/нет.txt",
                       "--database", "$BASE"}
        << 2 << "" << "нет.txt";
    QTest::newRow("1C 8 without an address")
        << QStringList{"--source", "1c8", "--year", "2024", "--database", "$BASE"} << 2 << ""
        << "Адрес OData";
    QTest::newRow("malformed statement")
        << QStringList{"--source", "bank", "--year", "2024", "--file", files + "/malformed.txt",
                       "--database", "$BASE"}
        << 3 << "" << "Строка";
    // Five documents are read: one loaded, one left for review and three skipped. run checks two
    // of the skip reasons.
    QTest::newRow("statement")
        << QStringList{"--source", "bank", "--year", "2024", "--file",
                       files + "/statement-1251.txt", "--database", "$BASE"}
        << 0 << "Прочитано 5: загружено 1, на разбор 1, пропущено 3\n" << "";
}

void tst_ImportCli::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, message);
    for (QString &argument : arguments)
        argument.replace("$BASE", m_base.path()).replace("$DIR", m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config")); // no stored settings
    // HOME is moved into the temporary directory as well, so the child finds none of the caller's
    // files.
    environment.insert("HOME", m_dir.path());
    // ISC_USER is set and ISC_PASSWORD removed, so the child connects as SYSDBA with no password
    // inherited from the caller.
    environment.insert("ISC_USER", "SYSDBA");
    environment.remove("ISC_PASSWORD");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    // Removing this variable keeps a password for the import source from reaching the child.
    environment.remove("VIRDA_1C_PASSWORD");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(VIRDA_IMPORT_PROGRAM, arguments);
    // A hanging child fails the test after 60 seconds instead of blocking the suite.
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // On a wrong exit code, both streams are printed to show why.
    QVERIFY2(process.exitCode() == exitCode, qPrintable(out + err));
    // An empty expected string is contained in any output, so the error cases in effect check only
    // the exit code and the message.
    QVERIFY2(out.contains(output), qPrintable(out));
    QVERIFY2(err.contains(message), qPrintable(err));
    if (exitCode == 0) {
        // a line a payment as staff read it: date, firm, amount, kind
        QVERIFY2(out.contains(QString::fromUtf8("9 янв 2024  Стройтрест  15\u00A0000,50  членские")),
                 qPrintable(out));
        QVERIFY2(out.endsWith(output), qPrintable(out)); // the summary is the last line
        // one line for each skipped document, with its reason
        QVERIFY2(out.contains(QStringLiteral(": исходящий платёж\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral(": целевой взнос\n")), qPrintable(out));
    }
}

QTEST_MAIN(tst_ImportCli)
#include "tst_importcli.moc"
