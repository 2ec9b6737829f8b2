#include "PreparationDialog.h"

#include "ReportUiConstants.h"
#include "ReportUiTexts.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace Rpt {

namespace {

// A preparation shorter than this shows no dialog.
constexpr int showDelay = 500; // ms
constexpr int progressInterval = 200; // ms

// The dialogs whose preparation is running; user-interface thread only.
QList<PreparationDialog *> running;

} // namespace

PreparationDialog::PreparationDialog(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(UiTexts::preparing(), this))
    , m_interruptButton(new QPushButton(UiTexts::interrupt(), this))
{
    setObjectName(QLatin1String(Constants::PreparationDialog));
    setWindowTitle(UiTexts::preparationTitle());
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_interruptButton->setObjectName(QLatin1String(Constants::PreparationInterrupt));
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(bar);
    layout->addWidget(m_interruptButton, 0, Qt::AlignHCenter);
    connect(m_interruptButton, &QPushButton::clicked, this,
            [this] { interrupt(Interruption::Reason::Cancelled); });
    setMinimumWidth(320);
}

PreparationDialog::~PreparationDialog() = default;

void PreparationDialog::interrupt(Interruption::Reason reason)
{
    m_interruption.interrupt(reason);
    QMetaObject::invokeMethod(this, [this] {
        m_interruptButton->setEnabled(false);
        m_label->setText(UiTexts::interrupting());
    });
}

void PreparationDialog::reject()
{
    interrupt(Interruption::Reason::Cancelled);
}

// The program closing its windows as it ends closes this one too.
void PreparationDialog::closeEvent(QCloseEvent *event)
{
    if (m_interruption.reason() == Interruption::Reason::Terminated)
        return;
    event->ignore();
    interrupt(Interruption::Reason::Cancelled);
}

void PreparationDialog::showPages(int pages)
{
    if (!m_interruption.isInterrupted())
        m_label->setText(pages > 0 ? UiTexts::preparedPages().arg(pages) : UiTexts::preparing());
}

// Called on the preparing thread: the call runs here, on the connection's thread, and what
// it throws is thrown again there.
void PreparationDialog::runOnThisThread(const std::function<void()> &call)
{
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        this,
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// Waits for the preparation, serving its database calls. Until the dialog shows, the user's
// input waits: nothing may change the report while it is being prepared. The shown dialog is
// modal.
void PreparationDialog::waitFor(QThread &worker, const std::atomic<int> &pages)
{
    QEventLoop loop;
    connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    bool showNow = false;
    QTimer showTimer;
    showTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, &loop, [&] {
        showNow = true;
        loop.quit();
    });
    QTimer progressTimer;
    connect(&progressTimer, &QTimer::timeout, this, [&] { showPages(pages); });
    showTimer.start(showDelay);
    progressTimer.start(progressInterval);
    worker.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (showNow && !worker.isFinished()) {
        show();
        loop.exec();
    }
    if (!worker.isFinished()) {
        // The loop ended before the preparation: the application is quitting.
        m_interruption.interrupt(Interruption::Reason::Terminated);
        while (!worker.wait(QDeadlineTimer(50)))
            QCoreApplication::processEvents(); // the preparation may wait for a database call
    }
}

bool PreparationDialog::prepare(Report &report)
{
    m_interruption.reset();
    m_interruptButton->setEnabled(true);
    showPages(0);
    report.clearPreparedReport();

    std::atomic<int> pages = 0;
    PrepareControl control;
    control.interruption = &m_interruption;
    control.pageFinished = [&pages](int count) { pages = count; };
    control.databaseCall = [this](const std::function<void()> &call) { runOnThisThread(call); };
    std::optional<PreparedReport> result;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            // the pages come without their layouts: the window lays out what it shows on
            // its own thread
            result = report.render(control);
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    running.append(this);
    waitFor(*worker, pages);
    running.removeAll(this);
    hide();

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ReportError &error) {
            if (error.isInterrupted())
                return false;
            throw;
        }
    }
    if (!result)
        return false;
    report.setPreparedReport(std::move(*result));
    return true;
}

bool prepareWithProgress(Report &report, QWidget *parent)
{
    PreparationDialog dialog(parent);
    return dialog.prepare(report);
}

void interruptPreparations()
{
    for (PreparationDialog *dialog : std::as_const(running))
        dialog->interrupt(Interruption::Reason::Terminated);
}

} // namespace Rpt
