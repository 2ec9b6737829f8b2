#pragma once

#include "platform/report/Interruption.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QPushButton;
class QThread;

namespace Rpt {

class Report;

// Prepares a report while the window stays alive: the preparation runs on a thread of its
// own and the user-interface thread waits, serving the preparation's database calls (the
// connection lives on this thread). A long preparation shows this dialog with the pages made
// so far and "Прервать", which interrupts the report's script at once, wherever it is.
// interruptPreparations() stops it too, as the program does when it is told to end.
class PreparationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreparationDialog(QWidget *parent = nullptr);
    ~PreparationDialog() override;

    // Prepares the report afresh. True when its new pages are in place; false when the
    // preparation was interrupted, and then the report has no pages. Throws ReportError
    // (or Db::Error) when the preparation fails; the report then has no pages either.
    bool prepare(Report &report);

    // Thread-safe. "Прервать" is interrupt(Interruption::Reason::Cancelled).
    void interrupt(Interruption::Reason reason);
    const Interruption &interruption() const { return m_interruption; }
    QPushButton *interruptButton() const { return m_interruptButton; }

public slots:
    // Escape and the window's close button interrupt; the dialog closes when the
    // preparation has stopped.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void runOnThisThread(const std::function<void()> &call);
    void waitFor(QThread &worker, const std::atomic<int> &pages);
    void showPages(int pages);

    Interruption m_interruption;
    QLabel *m_label;
    QPushButton *m_interruptButton;
};

// Prepares the report with a PreparationDialog over `parent`; see PreparationDialog::prepare.
bool prepareWithProgress(Report &report, QWidget *parent);

// Interrupts every preparation running (Interruption::Reason::Terminated): the program is
// ending. Their dialogs then let themselves be closed. User-interface thread.
void interruptPreparations();

} // namespace Rpt
