/*
 * Checks runGuarded, which runs an action and returns whether it finished without throwing. The
 * text of a failure goes to the presenter set by setErrorPresenter, together with the parent
 * widget given to runGuarded. User, database, report and standard exceptions are each shown by
 * their user text, while a silent user error and a report abort fail with nothing shown.
 * currentErrorText gives that same text for the exception being handled. VIRDA_SOFT_ASSERT logs a
 * warning and runs its recovery statement when its condition is false.
 */
#include "platform/db/Error.h"
#include "platform/report/ReportError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/SoftAssert.h"
#include "platform/ui/UserError.h"

#include <QtTest>

#include <functional>
#include <stdexcept>

// This lets std::function<void()> be stored in a QTest data column.
Q_DECLARE_METATYPE(std::function<void()>)

// The program's one error guard: which failures are shown with which text and which pass
// silently, and the soft assertion that logs and recovers.
class tst_ErrorGuard : public QObject
{
    Q_OBJECT

private slots:
    // The presenter is cleared after each test function, so a lambda that captured a finished
    // test's locals is never called later.
    void cleanup() { Ui::setErrorPresenter({}); }
    void guard_data();
    void guard();
    void currentErrorText();
    void softAssert();
};

void tst_ErrorGuard::guard_data()
{
    QTest::addColumn<std::function<void()>>("action");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("shown");
    // A row with an action that does not throw must return true and show nothing.
    const std::function<void()> nothing = [] {};
    QTest::newRow("no failure") << nothing << true << QStringList();
    QTest::newRow("user error") << std::function<void()>([] {
        throw Ui::UserError(QStringLiteral("Не задан компонент сервиса"));
    }) << false << QStringList{QStringLiteral("Не задан компонент сервиса")};
    QTest::newRow("silent user error")
        << std::function<void()>([] { throw Ui::UserError::silent(); }) << false
        << QStringList();
    // Only the first text of a database error is shown; the driver's message in the last argument
    // is not.
    QTest::newRow("database error") << std::function<void()>([] {
        throw Db::Error(Db::ErrorKind::UniqueKey, QStringLiteral("Такая запись уже есть"),
                        QStringLiteral("violation of PRIMARY or UNIQUE KEY"));
    }) << false << QStringList{QStringLiteral("Такая запись уже есть")};
    QTest::newRow("report error") << std::function<void()>([] {
        throw Rpt::ReportError(QStringLiteral("Ошибка в строке 3"), 3);
    }) << false << QStringList{QStringLiteral("Ошибка в строке 3")};
    // A report abort fails the action but shows nothing, like a silent user error.
    QTest::newRow("report's silent abort")
        << std::function<void()>([] { throw Rpt::ReportError::aborted(); }) << false
        << QStringList();
    // Any other std::exception is shown by its what() text.
    QTest::newRow("any other exception") << std::function<void()>([] {
        throw std::runtime_error("файл не найден");
    }) << false << QStringList{QStringLiteral("файл не найден")};
}

void tst_ErrorGuard::guard()
{
    QFETCH(std::function<void()>, action);
    QStringList shown;
    QList<QWidget *> parents;
    // Every shown text and its parent are recorded. The row compares the whole list, so an extra
    // message fails the row just as a wrong text does.
    Ui::setErrorPresenter([&](QWidget *parent, const QString &text) {
        shown.append(text);
        parents.append(parent);
    });
    QWidget window;
    // QTEST compares runGuarded's result with the row's done column.
    QTEST(Ui::runGuarded(&window, action), "done");
    QTEST(shown, "shown");
    // Every message must be parented to the window that was passed to runGuarded.
    for (QWidget *parent : std::as_const(parents))
        QCOMPARE(parent, &window);
}

void tst_ErrorGuard::currentErrorText()
{
    const auto textOf = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const std::exception &) {
            // currentErrorText is called inside the catch block, while the exception is still the
            // one being handled.
            return Ui::currentErrorText();
        }
        return QStringLiteral("nothing thrown");
    };
    QCOMPARE(textOf([] { throw Ui::UserError(QStringLiteral("Нет базы")); }),
             QStringLiteral("Нет базы"));
    QCOMPARE(textOf([] { throw Db::Error(Db::ErrorKind::Other, QStringLiteral("Сбой")); }),
             QStringLiteral("Сбой"));
    // A report abort gives an empty text, which is the case the guard shows nothing for.
    QCOMPARE(textOf([] { throw Rpt::ReportError::aborted(); }), QString());
}

void tst_ErrorGuard::softAssert()
{
    int recovered = 0;
    const auto check = [&recovered](int row) {
        // The second macro argument is the recovery statement; its return makes the lambda give
        // false.
        VIRDA_SOFT_ASSERT(row >= 0, ++recovered; return false);
        return true;
    };
    QVERIFY(check(3));
    QCOMPARE(recovered, 0);
    // The warning must be the quoted condition, then the source file and the line. The anchors
    // make the whole message match, not just part of it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                             R"(^"row >= 0" failed in .*tst_errorguard\.cpp:\d+$)")));
    // A failing condition takes the recovery path exactly once and does not reach the return of
    // true.
    QVERIFY(!check(-1));
    QCOMPARE(recovered, 1);
}

QTEST_MAIN(tst_ErrorGuard)
#include "tst_errorguard.moc"
