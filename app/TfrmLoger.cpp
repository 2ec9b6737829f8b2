/*
 * Keeps one log window, made on the first message by nxLogLines and held in a QPointer. Because
 * the window deletes itself when closed, the pointer becomes null and the next message builds a
 * fresh window with a new start line. Each message also shows the window and raises it.
 * logTimeStamp formats a moment with the default locale: short date, then long time.
 */
#include "TfrmLoger.h"

#include "AppTexts.h"

#include "framework/ActionIds.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace App {

namespace {

QPointer<TfrmLoger> g_loger;

void centreOverMainWindow(QWidget *window)
{
    // Centred over the active window, otherwise over the screen's available area; with neither, it
    // is centred on an empty rectangle.
    const QWidget *main = QApplication::activeWindow();
    const QRect area = main ? main->frameGeometry()
                            : (window->screen() ? window->screen()->availableGeometry()
                                                : QRect());
    QRect frame = window->geometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace

TfrmLoger::TfrmLoger(QWidget *parent)
    : QMainWindow(parent, Qt::Tool)
    , m_actions(this)
{
    setObjectName(QStringLiteral("frmLoger"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false); // the program ends with its main window
    setWindowTitle(Texts::logTitle());
    createActions();
    buildLayout();
    resize(640, 400);
}

void TfrmLoger::createActions()
{
    m_clearAll = m_actions.create(Framework::ActionIds::aClearAll, Texts::clearAll());
    m_clearAll->setStatusTip(Texts::clearAllHint());
    m_clearAll->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    // Clears everything, the start line included.
    connect(m_clearAll, &QAction::triggered, this, [this] { m_text->clear(); });
}

void TfrmLoger::buildLayout()
{
    auto *tools = addToolBar(Texts::clearAll());
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addAction(m_clearAll);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(m_text);
    statusBar(); // shows the hint of the control under the pointer
}

void TfrmLoger::appendLine(const QString &line)
{
    m_text->appendPlainText(line);
}

QStringList TfrmLoger::lines() const
{
    const QString all = m_text->toPlainText();
    // Empty text gives an empty list instead of one empty string; a block appended by nxLogLines
    // splits back into its separate lines.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

TfrmLoger *TfrmLoger::instance()
{
    return g_loger;
}

QString logTimeStamp(const QDateTime &moment)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // trimmed removes the space left behind, so "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(QLatin1Char('t')); // the zone is no part of the desktop's long time
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(moment.time(), timeFormat.trimmed());
}

void nxLogMsg(const QString &msg, bool timeStamp)
{
    nxLogLines({msg}, timeStamp);
}

void nxLogLines(const QStringList &lines, bool timeStamp)
{
    if (!g_loger) {
        g_loger = new TfrmLoger;
        centreOverMainWindow(g_loger);
        g_loger->appendLine(logTimeStamp(QDateTime::currentDateTime()) + Texts::logStart());
    }
    g_loger->show();
    g_loger->raise();
    // The stamp is computed once, so every line of one call carries the same time, as in "<stamp>
    // - a" and "<stamp> - b".
    const QString stamp = timeStamp
        ? logTimeStamp(QDateTime::currentDateTime()) + QStringLiteral(" - ") : QString();
    QStringList stamped;
    stamped.reserve(lines.size());
    for (const QString &line : lines)
        stamped.append(stamp + line);
    // Appended as a single block joined with newlines.
    g_loger->appendLine(stamped.join(QLatin1Char('\n')));
}

} // namespace App
