#pragma once

#include "platform/ui/ActionRegistry.h"

#include <QDateTime>
#include <QMainWindow>

class QAction;
class QPlainTextEdit;

namespace App {

// The shared log window "Протокол": lines written by long operations while they work.
// At most one exists; it deletes itself when closed.
class TfrmLoger : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmLoger(QWidget *parent = nullptr);

    void appendLine(const QString &line);
    QStringList lines() const;
    QPlainTextEdit *text() const { return m_text; }
    QAction *aClearAll() const { return m_clearAll; }

    // The open log window, or null.
    static TfrmLoger *instance();

private:
    void createActions();
    void buildLayout();

    QPlainTextEdit *m_text = nullptr;
    QAction *m_clearAll = nullptr;
    Ui::ActionRegistry m_actions;
};

// Appends a line to the log window, opening it (with a start line) when none is open and
// bringing it to the front. With `timeStamp` the line begins with the date and time and " - ".
void nxLogMsg(const QString &msg, bool timeStamp);
// The lines of one operation, with the window opened and brought forward once.
void nxLogLines(const QStringList &lines, bool timeStamp);

// A date and time as the log writes them: the locale's short date, a blank, its long time
// without the zone.
QString logTimeStamp(const QDateTime &moment);

} // namespace App
