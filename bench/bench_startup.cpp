// Start-up: the time from a process's start to the program's main window painted, and to the
// windows of the last session open again and painted, against an empty Qt main window painted in a
// process of its own and the attachment to the database alone. Each is a fresh process of
// this program (modes below), timed from its start to its exit at the first paint. Uses the
// database of bench_firm_register (made here when it is missing); the last session had the
// firm register open.

#include "BenchSupport.h"

#include "app/ProgramRun.h"
#include "app/TfrmMain.h"
#include "framework/ActionIds.h"

#include <QApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QMdiSubWindow>

#include <unistd.h>

namespace {

constexpr int kRuns = 5;

// Ends the process as soon as the watched window has been painted, before anything else
// happens: the time to exit is the time to the first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { ::_exit(0); }); // once this paint is done
        return QObject::eventFilter(watched, event);
    }
};

double runChild(const QStringList &arguments)
{
    const ChildRun run = runProcess(arguments);
    if (run.exitCode != 0)
        throw std::runtime_error("a start-up run failed: "
                                 + arguments.join(QLatin1Char(' ')).toStdString());
    return run.ms;
}

double best(const QStringList &arguments)
{
    double fastest = 1e12;
    for (int i = 0; i < kRuns; ++i)
        fastest = qMin(fastest, runChild(arguments));
    return fastest;
}

int emptyWindow(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    FirstPaint painted(&window);
    window.showMaximized();
    return application.exec();
}

int attachOnly(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const std::unique_ptr<Db::Database> database = openBenchDatabase(application.arguments().at(2));
    ::_exit(database->isConnected() ? 0 : 1);
}

enum class Mode { Open, FirstPaint, Restored };

// The program with its settings in the folder given, ending when its main window is first
// painted or when the register window opened again is. Mode::Open opens the firm register
// and ends the program as a user does, so that the next start opens it again.
int program(int argc, char *argv[], Mode mode)
{
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, application.arguments().at(2));
    std::unique_ptr<FirstPaint> painted;
    return App::runProgram(application, [&](App::TfrmMain &main) {
        if (mode != Mode::Open) {
            if (mode == Mode::FirstPaint) {
                painted = std::make_unique<FirstPaint>(&main);
                return;
            }
            QObject::connect(&main, &App::TfrmMain::windowsRestored, &main, [&] {
                const QList<QMdiSubWindow *> restored = main.findChildren<QMdiSubWindow *>();
                if (restored.isEmpty())
                    ::_exit(1);
                painted = std::make_unique<FirstPaint>(restored.first());
            });
            return;
        }
        QTimer::singleShot(0, &main, [&main] {
            main.action(QString::fromLatin1(Framework::ActionIds::aFirm))->trigger();
            main.close();
        });
    });
}

void writeAlias(const QString &home, const QString &database)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
    QSettings alias(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("FIBC_Software"),
                    QStringLiteral("Aliases"));
    alias.beginGroup(QStringLiteral("virda"));
    alias.setValue(QStringLiteral("Database Name"), database);
    alias.setValue(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    alias.endGroup();
    alias.sync();
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("empty"))
        return emptyWindow(argc, argv);
    if (mode == QLatin1String("attach"))
        return attachOnly(argc, argv);
    if (mode == QLatin1String("open"))
        return program(argc, argv, Mode::Open);
    if (mode == QLatin1String("painted"))
        return program(argc, argv, Mode::FirstPaint);
    if (mode == QLatin1String("restored"))
        return program(argc, argv, Mode::Restored);

    QCoreApplication application(argc, argv);
    try {
        const QString path =
            ensureBenchDatabase(application.arguments().value(1, QStringLiteral("/tmp/virda-bench")));
        const QString self = QCoreApplication::applicationFilePath();
        QTemporaryDir home;
        writeAlias(home.path(), path);
        runChild({self, QStringLiteral("open"), home.path()});

        const double empty = best({self, QStringLiteral("empty")});
        const double attach = best({self, QStringLiteral("attach"), path});
        const double painted = best({self, QStringLiteral("painted"), home.path()});
        const double restored = best({self, QStringLiteral("restored"), home.path()});
        const double goal = 1.5 * empty + attach;
        out() << QStringLiteral("start-up, best of %1: empty Qt main window %2 ms, a process "
                                "attaching %3 ms, goal 1.5 x empty + attach = %4 ms\n"
                                "  main window painted %5 ms (ratio to goal %6); firm register "
                                "open again and painted %7 ms (ratio to goal %8)\n")
                     .arg(kRuns)
                     .arg(empty, 0, 'f', 0)
                     .arg(attach, 0, 'f', 0)
                     .arg(goal, 0, 'f', 0)
                     .arg(painted, 0, 'f', 0)
                     .arg(painted / goal, 0, 'f', 2)
                     .arg(restored, 0, 'f', 0)
                     .arg(restored / goal, 0, 'f', 2);
        return 0;
    } catch (const std::exception &error) {
        out() << QString::fromUtf8(error.what()) << QLatin1Char('\n');
    }
    return 1;
}
