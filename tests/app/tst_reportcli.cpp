/*
 * Runs the report program as a separate process and checks its exit code, standard output and
 * standard error for argument errors, expressions, stored and file templates, exports and scripts
 * that never return. initTestCase stores a firm and a report in the test database and writes three
 * template files into a temporary folder. startProgram replaces $-placeholders in the arguments
 * with those paths and starts the program with a pared-down environment. The data rows expect 0 on
 * success, 1 for bad arguments, 2 for a missing report or file, 3 for script failures and time
 * limits, and 4 for a bad database. For runaway scripts the test reads /proc to decide when to
 * send a signal.
 */
#include "TestDatabase.h"

#include "platform/db/Transaction.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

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
    void runawayScript_data();
    void runawayScript();

private:
    // A default Result, with exit code -1, stands for a program that did not finish in time.
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result runProgram(QStringList arguments) const;
    void startProgram(QProcess &process, QStringList arguments) const;

    TestDatabase m_base;
    QTemporaryDir m_dir;
    QString m_firmTemplate;
    QString m_runawayTemplate;
    QString m_runawayDataTemplate;
};

namespace {

// The same template is stored in IBE$REPORTS under id 1 and written to a file; it declares two
// variables, reads one firm by the first and prints an amount through MoneyToStr.
const char firmLetter[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <variable name="фирма">0</variable>
  <variable name="подпись">''</variable>
  <dataset name="firm"><![CDATA[select NAME from FIRM where ID = :фирма]]></dataset>
  <band type="reportTitle" name="Title"><![CDATA[<p>Фирме [firm.NAME]: [MoneyToStr(1234.5)]</p><p>[подпись]</p>]]></band>
</report>
)";

// A script that never returns: in the template's script, or in a band after the data is read.
const char runaway[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <band type="reportTitle" name="Title"><![CDATA[<p>[(function(){while(true){}})()]</p>]]></band>
</report>
)";
// The endless loop sits in a data band, so the program must connect and read the dataset before it
// starts spinning; the "SIGTERM after connecting" row relies on this.
const char runawayOverData[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <dataset name="firm"><![CDATA[select NAME from FIRM]]></dataset>
  <band type="masterData" name="Row" dataset="firm"><![CDATA[<p>[firm.NAME] [(function(){while(true){}})()]</p>]]></band>
</report>
)";

// Writes the text up to its terminating zero, without the zero itself.
void writeFile(const QString &path, const char *text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The signals a process catches, from its status in /proc.
quint64 caughtSignals(qint64 pid)
{
    // SigCgt is a hexadecimal mask in which bit n-1 is set when signal n has a handler; a vanished
    // process or a missing line gives 0, which reads as no handlers.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}

// The processor time the process has used, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may contain spaces, so splitting starts two characters after
    // the last ')'. Field 0 is then the state, which makes fields 11 and 12 the 14th and 15th of
    // the full line.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime, stime
}

// Whether the process has the file open.
bool hasOpen(qint64 pid, const QString &path)
{
    // Each entry in /proc/<pid>/fd is a symlink to an open file. The path is made canonical first
    // so that a symlinked temporary folder still matches, and QDir::System also lists entries
    // whose targets are not regular files.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &link : descriptors.entryInfoList(QDir::Files | QDir::System)) {
        if (link.symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

void tst_ReportCli::initTestCase()
{
    QVERIFY(m_base.isValid());
    auto db = m_base.connect();
    // Both rows are committed in one transaction before any program starts, since the program
    // reads them through its own connection.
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
    writeFile(m_firmTemplate, firmLetter);
    m_runawayTemplate = m_dir.filePath("вечный.fr3");
    writeFile(m_runawayTemplate, runaway);
    m_runawayDataTemplate = m_dir.filePath("вечный-по-данным.fr3");
    writeFile(m_runawayDataTemplate, runawayOverData);
}

void tst_ReportCli::startProgram(QProcess &process, QStringList arguments) const
{
    // $RUNAWAY_DATA must be replaced before $RUNAWAY: in the other order "$RUNAWAY_DATA" would
    // become the runaway path followed by "_DATA".
    for (QString &argument : arguments)
        argument.replace("$BASE", m_base.path()).replace("$DIR", m_dir.path())
            .replace("$TEMPLATE", m_firmTemplate).replace("$RUNAWAY_DATA", m_runawayDataTemplate)
            .replace("$RUNAWAY", m_runawayTemplate);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config")); // no stored alias
    environment.insert("HOME", m_dir.path());
    // Credentials in the environment of the test run are removed, so they cannot reach the
    // program.
    environment.remove("ISC_USER");
    environment.remove("ISC_PASSWORD");
    process.setProcessEnvironment(environment);
    process.start(VIRDA_REPORT_PROGRAM, arguments);
}

tst_ReportCli::Result tst_ReportCli::runProgram(QStringList arguments) const
{
    QProcess process;
    startProgram(process, arguments);
    // A program still running after 60 s gives a Result with exit code -1, which fails every row's
    // exit-code check.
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
    // --help exits with 0 and its text mentions --eval; with no arguments at all the program exits
    // with 1 and names --id.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--eval" << "";
    QTest::newRow("nothing to do") << QStringList{} << 1 << "" << "--id";
    QTest::newRow("id and file") << QStringList{"--id", "1", "--file", "$TEMPLATE"} << 1 << ""
                                 << "не оба";
    QTest::newRow("id not a number") << QStringList{"--id", "первый"} << 1 << "" << "первый";
    QTest::newRow("variable without a value")
        << QStringList{"--file", "$TEMPLATE", "--var", "фирма"} << 1 << "" << "имя=значение";
    QTest::newRow("unknown output format")
        << QStringList{"--file", "$TEMPLATE", "--out", "$DIR/x.doc"} << 1 << "" << "x.doc";
    // The expression is evaluated without a database, and its value goes to standard output.
    QTest::newRow("expression") << QStringList{"--eval", "MoneyToStr(1234.5)"} << 0
                                << "Одна тысяча двести тридцать четыре рубля 50 копеек" << "";
    QTest::newRow("bad expression") << QStringList{"--eval", "1 +* 2"} << 3 << "" << "SyntaxError";
    // --var values are expressions, and a bad one exits with 3 naming the variable, as a later row
    // shows; --text passes its value as literal text, here with an apostrophe that is printed
    // unchanged.
    QTest::newRow("stored report")
        << QStringList{"--id", "1", "--database", "$BASE", "--var", "фирма=12", "--text",
                       "подпись=Директор О'Брайен"}
        << 0 << "Фирме Ромашка: Одна тысяча двести тридцать четыре рубля 50 копеек\n"
                "Директор О'Брайен" << "";
    // A numeric variable given in quotes, '12', still selects firm 12.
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
    QTest::newRow("timeout not a number")
        << QStringList{"--file", "$TEMPLATE", "--timeout", "долго"} << 1 << "" << "долго";
    // With --timeout 1 the endless loop is cut after one second, and the message names both the
    // limit and the option.
    QTest::newRow("runaway expression ends at the time limit")
        << QStringList{"--eval", "(function(){while(true){}})()", "--timeout", "1"} << 3 << ""
        << "дольше 1 с (параметр --timeout)";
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
    // Output and message are checked by containment, so an empty expected string accepts any text.
    QVERIFY2(result.out.contains(output), qPrintable(result.out));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void tst_ReportCli::exports_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("start");
    // The output format follows the file extension; each row checks only the leading bytes, for
    // example "PK" for the zipped odt.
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
    // The page count is reported on standard error.
    QVERIFY2(result.err.contains("страниц: 1"), qPrintable(result.err));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    if (fileName.endsWith("html"))
        QVERIFY(QString::fromUtf8(bytes).contains("Ромашка"));
}

void tst_ReportCli::runawayScript_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal"); // 0: the time limit ends it
    QTest::addColumn<QString>("message");
    const QString terminated = "прервана сигналом завершения";
    QTest::newRow("time limit")
        << QStringList{"--file", "$RUNAWAY", "--timeout", "1"} << 0
        << "дольше 1 с (параметр --timeout)";
    // SIGINT is expected to give the same message as SIGTERM.
    QTest::newRow("SIGTERM") << QStringList{"--file", "$RUNAWAY"} << SIGTERM << terminated;
    QTest::newRow("SIGINT") << QStringList{"--file", "$RUNAWAY"} << SIGINT << terminated;
    // the database client library puts its own handlers in place when it connects
    QTest::newRow("SIGTERM after connecting")
        << QStringList{"--file", "$RUNAWAY_DATA", "--database", "$BASE"} << SIGTERM
        << terminated;
}

// A script that never returns ends on a signal or at the time limit with exit code 3 and a
// message, and the file it was to write is not there, not even in part.
void tst_ReportCli::runawayScript()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);
    QFETCH(QString, message);
    QTemporaryDir out;
    const QString path = out.filePath("отчет.pdf");
    QProcess process;
    // --out is added to every row, so every row also checks that no file, and no partial file, is
    // left behind.
    startProgram(process, arguments << "--out" << path);
    QVERIFY(process.waitForStarted());
    if (signal) {
        // The signal goes once the program has its handlers, with a database is connected,
        // and then is busy in the script: half a second of processor time more (the start
        // takes less). Sooner, it would meet the database client's own handlers.
        const qint64 pid = process.processId();
        // Only when --database is given does readiness also require the database file to be open.
        const bool connecting = arguments.contains("--database");
        // One 10 s deadline covers both waits below.
        QDeadlineTimer ready(10000);
        // Ready means the bit for this signal is set in SigCgt, for example bit 14 for SIGTERM
        // (15), and, when connecting, the database file is open.
        const auto started = [&] {
            return (caughtSignals(pid) & (1ULL << (signal - 1)))
                   && (!connecting || hasOpen(pid, m_base.path()));
        };
        while (!started() && !ready.hasExpired())
            QTest::qWait(20);
        // At the common 100 ticks per second, this waits for 50 more ticks of processor time.
        const qint64 ticks = cpuTicks(pid);
        const qint64 perSecond = ::sysconf(_SC_CLK_TCK);
        while (cpuTicks(pid) - ticks < perSecond / 2 && !ready.hasExpired())
            QTest::qWait(20);
        QVERIFY2(!ready.hasExpired(), "the program did not get ready");
        QCOMPARE(process.state(), QProcess::Running);
        // The call returns 0 when the signal was delivered to the still-running process.
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    }
    // a failure guard, not a measure: the run ends at once
    QVERIFY2(process.waitForFinished(10000), "the program did not end");
    // NormalExit shows the program caught the signal and exited with a code of its own, rather
    // than being killed by it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 3, qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY2(err.contains("не записан"), qPrintable(err));
    // Nothing is written to standard output.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Hidden files are listed too, so a leftover temporary file also fails the check.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(tst_ReportCli)
#include "tst_reportcli.moc"
