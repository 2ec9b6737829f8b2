/*
 * Tests the shared log window, the about box and the expressions a report reads back. The log
 * window is a single instance reached through TfrmLoger::instance(). nxLogMsg and nxLogLines
 * append to that window, and when no window exists they first create and show one, which begins
 * with a stamped start line. The window lives on between test functions, so a test that needs a
 * fresh window first closes the current one through closeLog. Settings are kept in a temporary
 * folder, and modal dialogs are answered through whenModal.
 */
#include "ModalDriver.h"

#include "app/AboutSettings.h"
#include "app/AppWindowServices.h"
#include "app/ProcessSetup.h"
#include "app/TAboutBox.h"
#include "app/TfrmLoger.h"

#include "platform/db/Decimal.h"
#include "platform/report/Report.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

using namespace App;

// The shared log window and the about box.
class tst_LogWindow : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in the order they are declared here, not in the order of the
    // definitions below.
    void initTestCase();
    void timeStampFormat();
    void firstMessageOpensWindow_data();
    void firstMessageOpensWindow();
    void clearKeepsWindowWithoutStartLine();
    void closedWindowStartsAgain();
    void linesOfOneOperation();
    void reportVariables_data();
    void reportVariables();
    void aboutBox();

private:
    static void closeLog();
    // The line is `text` after the stamp of a moment in [from, to].
    static bool stampedLine(const QString &line, const QDateTime &from, const QDateTime &to,
                            const QString &text);

    // Folder that receives user-scope INI settings for the whole run; QTemporaryDir removes it
    // when the test object is destroyed.
    QTemporaryDir m_home;
};

void tst_LogWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The path is changed before initialiseProcess, so user-scope INI settings opened from here
    // on, such as ProductPage in aboutBox, go to the temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    initialiseProcess();
}

// Closes the shared log window if there is one and waits until it is deleted. The QPointer turns
// null only on destruction, and instance() must then report none, so the next message builds a new
// window with its own start line.
void tst_LogWindow::closeLog()
{
    QPointer<TfrmLoger> log = TfrmLoger::instance();
    if (!log)
        return;
    log->close();
    QTRY_VERIFY(!log);
    QVERIFY(!TfrmLoger::instance());
}

bool tst_LogWindow::stampedLine(const QString &line, const QDateTime &from,
                                const QDateTime &to, const QString &text)
{
    // The loop runs one second past `to` because each step keeps the milliseconds of `from`. With
    // from at 10.900 s and to at 11.100 s, the moments tried are 10.900 and 11.900, which covers
    // the stamps of seconds 10 and 11. Without the extra second, only 10.900 would be tried, and a
    // line stamped in second 11 would fail.
    for (QDateTime moment = from; moment <= to.addSecs(1); moment = moment.addSecs(1)) {
        if (line == logTimeStamp(moment) + text)
            return true;
    }
    return false;
}

void tst_LogWindow::timeStampFormat()
{
    // The default locale is restored before the comparison because a failing QCOMPARE returns at
    // once and would leave the Russian locale in place for later tests. The expected text shows
    // the stamp as zero-padded day.month.year hours:minutes:seconds.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString stamp = logTimeStamp(QDateTime(QDate(2024, 1, 5), QTime(14, 3, 7)));
    QLocale::setDefault(saved);
    QCOMPARE(stamp, QStringLiteral("05.01.2024 14:03:07"));
}

void tst_LogWindow::firstMessageOpensWindow_data()
{
    QTest::addColumn<bool>("timeStamp");
    QTest::newRow("bare") << false;
    QTest::newRow("stamped") << true;
}

void tst_LogWindow::firstMessageOpensWindow()
{
    QFETCH(bool, timeStamp);
    // The test starts with no window, so this message is the first one. `before` and `after` bound
    // the moments that both stamps may carry.
    closeLog();
    const QDateTime before = QDateTime::currentDateTime();
    nxLogMsg(QStringLiteral("Импорт 1С"), timeStamp);
    const QDateTime after = QDateTime::currentDateTime();
    TfrmLoger *log = TfrmLoger::instance();
    QVERIFY(log);
    QVERIFY(log->isVisible());
    QCOMPARE(log->windowTitle(), QStringLiteral("Протокол"));
    QVERIFY(log->text()->isReadOnly());
    QCOMPARE(log->text()->lineWrapMode(), QPlainTextEdit::NoWrap);
    const QStringList lines = log->lines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(stampedLine(lines.at(0), before, after, QStringLiteral(" -= Начало протокола =- ")),
             qPrintable(lines.at(0)));
    // Only the start line is stamped in both rows. With timeStamp set, the message becomes the
    // stamp, " - ", then the text; otherwise it is added as given.
    if (timeStamp)
        QVERIFY2(stampedLine(lines.at(1), before, after, QStringLiteral(" - Импорт 1С")),
                 qPrintable(lines.at(1)));
    else
        QCOMPARE(lines.at(1), QStringLiteral("Импорт 1С"));
}

void tst_LogWindow::clearKeepsWindowWithoutStartLine()
{
    nxLogMsg(QStringLiteral("первая"), false);
    TfrmLoger *log = TfrmLoger::instance();
    QCOMPARE(log->aClearAll()->text(), QStringLiteral("Очистить"));
    // The clear action empties the text but keeps the same window. The next message therefore
    // neither builds a new window nor adds a new start line, and that message is the only line
    // left.
    log->aClearAll()->trigger();
    QVERIFY(log->lines().isEmpty());
    nxLogMsg(QStringLiteral("вторая"), false);
    QCOMPARE(TfrmLoger::instance(), log);
    QCOMPARE(log->lines(), QStringList({QStringLiteral("вторая")}));
}

void tst_LogWindow::closedWindowStartsAgain()
{
    nxLogMsg(QStringLiteral("до закрытия"), false);
    // Closing destroys the window, so the next message opens a new one whose first line is a fresh
    // start line. endsWith is used because that stamp is not bounded here.
    closeLog();
    nxLogMsg(QStringLiteral("после"), false);
    const QStringList lines = TfrmLoger::instance()->lines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).endsWith(QStringLiteral(" -= Начало протокола =- ")));
    QCOMPARE(lines.at(1), QStringLiteral("после"));
}

void tst_LogWindow::aboutBox()
{
    // Written before the box is built, since the tooltip is checked right after construction.
    programSettings().writeString(QStringLiteral("Программа"), QStringLiteral("ProductPage"),
                                  QStringLiteral("https://virda.example.org/about"));
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box.productLabel()->toolTip(), QStringLiteral("https://virda.example.org/about"));
    QVERIFY(box.productLabel()->text().contains(QStringLiteral("ВИРДА")));
    // The version text must be four dot-separated numbers whose first field is 20 followed by two
    // digits.
    QVERIFY(QRegularExpression(QStringLiteral("^20\\d\\d\\.\\d{1,2}\\.\\d{1,2}\\.\\d+$"))
                .match(box.versionLabel()->text()).hasMatch());
    bool fadingIn = false;
    bool visibleWhileFadingOut = false;
    // whenModal runs the handler once exec() shows the box. The animation found there must be
    // fading in over 500 ms to full opacity. After accept(), the same animation must be heading
    // for 0 while the box is still visible, so accepting starts a fade-out instead of hiding at
    // once. By the time exec() returns, the box is hidden.
    whenModal<TAboutBox>(this, [&](TAboutBox *shown) {
        auto *fade = shown->findChild<QPropertyAnimation *>();
        fadingIn = fade && fade->duration() == 500 && fade->endValue().toReal() == 1.0;
        shown->accept();
        visibleWhileFadingOut = shown->isVisible() && fade->endValue().toReal() == 0.0;
    });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(fadingIn);
    QVERIFY(visibleWhileFadingOut);
    QVERIFY(!box.isVisible());
}

// An operation's lines arrive together: the window comes forward once, every line stamped.
void tst_LogWindow::linesOfOneOperation()
{
    closeLog();
    // The bounds are taken one second wider on each side than the call itself.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Three lines go in one call, the last one empty, so the fresh window holds four lines: the
    // start line, then each given line stamped. The empty line still gets its stamp and separator,
    // which leaves " - " after the stamp.
    nxLogLines({QStringLiteral("Выписка 1"), QStringLiteral("Выписка 2"), QString()}, true);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    TfrmLoger *log = TfrmLoger::instance();
    QVERIFY(log && log->isVisible());
    const QStringList lines = log->lines();
    QCOMPARE(lines.size(), 4);
    QVERIFY2(stampedLine(lines.at(1), before, after, QStringLiteral(" - Выписка 1")),
             qPrintable(lines.at(1)));
    QVERIFY2(stampedLine(lines.at(2), before, after, QStringLiteral(" - Выписка 2")),
             qPrintable(lines.at(2)));
    QVERIFY2(stampedLine(lines.at(3), before, after, QStringLiteral(" - ")),
             qPrintable(lines.at(3)));
    // With stamping off, the line is appended as given to the same window.
    nxLogLines({QStringLiteral("без отметки")}, false);
    QCOMPARE(log->lines().constLast(), QStringLiteral("без отметки"));
}

// What a register window hands to a report: texts between quotes whatever they hold,
// numbers as numbers, money exactly.
void tst_LogWindow::reportVariables_data()
{
    // Each row pairs a value with what the report reads back, and only two things are compared:
    // whether the result is a string, and its text. An invalid QVariant must read back as an empty
    // string. The decimal, parsed with two fraction digits, must come back as its exact text.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("read"); // what the report engine reads back

    QTest::newRow("text") << QVariant(QStringLiteral("ОО")) << QVariant(QStringLiteral("ОО"));
    // A quote, a backslash and guillemets inside the text must come through the expression
    // unchanged.
    QTest::newRow("quote in a text")
        << QVariant(QStringLiteral("акт 5'1 \\ «х»")) << QVariant(QStringLiteral("акт 5'1 \\ «х»"));
    QTest::newRow("number") << QVariant(2024) << QVariant(2024);
    QTest::newRow("nothing") << QVariant() << QVariant(QString());
    QTest::newRow("money")
        << QVariant::fromValue(*Db::Decimal::parse(QStringLiteral("12345678901234.56"), 2))
        << QVariant(QStringLiteral("12345678901234.56"));
}

void tst_LogWindow::reportVariables()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, read);
    Rpt::Report report;
    // reportVariableExpression turns the value into the text of an expression, and variableValue
    // has the report evaluate it. The number row must come back as something other than a string;
    // the text and money rows must come back as strings.
    report.setVariable(QStringLiteral("v"), reportVariableExpression(value));
    const QVariant result = report.variableValue(QStringLiteral("v"));
    QCOMPARE(result.typeId() == QMetaType::QString, read.typeId() == QMetaType::QString);
    QCOMPARE(result.toString(), read.toString());
}

// The test class is declared in this source file, so its moc output is included at the end for the
// Q_OBJECT slots.
QTEST_MAIN(tst_LogWindow)
#include "tst_logwindow.moc"
