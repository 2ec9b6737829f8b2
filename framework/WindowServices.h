#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace Db {
class Database;
class Transaction;
}

namespace Framework {

// A variable handed to a report: a text becomes a text between single quotes, as the report
// engine reads it (Rpt::textExpression); a number goes as the number's expression.
struct ReportVariable
{
    QString name;
    QVariant value;
};

// What a register window reaches of the program around it without knowing the main window:
// the shared report object, the log window, the status line and the keyboard layout. The
// program fills them at start-up; a part left empty does nothing (tests, a window built
// alone).
struct WindowServices
{
    // Lists in `menu` the reports of the group its tag names; choosing one calls `chosen`
    // with the menu item.
    std::function<void(QMenu *menu, const std::function<void(QAction *item)> &chosen)>
        addReports;
    // Loads the item's report into the shared report object, sets the variables, prepares
    // it afresh and shows it.
    std::function<void(QAction *item, const QList<ReportVariable> &variables, QWidget *parent)>
        runReport;
    // Appends the lines of one operation to the log window, bringing it forward once.
    std::function<void(const QStringList &lines, bool timeStamp)> log;
    // Shows a text in the main window's status line (0: until replaced).
    std::function<void(const QString &text, int milliseconds)> showStatus;
    // Makes the keyboard layout with this Windows layout identifier the active one.
    std::function<bool(const char *layoutId)> switchKeyboardLayout;

    void addReportsTo(QMenu *menu, const std::function<void(QAction *)> &chosen) const;
    void runReportOf(QAction *item, const QList<ReportVariable> &variables,
                     QWidget *parent) const;
    void logLines(const QStringList &lines, bool timeStamp = true) const;
    void logLine(const QString &line, bool timeStamp = true) const;
    void status(const QString &text, int milliseconds = 0) const;
    bool keyboardLayout(const char *layoutId) const;
};

// What every register window is built with: the connection, its long transaction and the
// services. Neither the database nor the transaction is owned; the data module outlives every
// window.
struct WindowContext
{
    Db::Database *database = nullptr;
    Db::Transaction *transaction = nullptr;
    WindowServices services;
};

// The window classes a library offers, by the tag of the main window's register action.
using WindowFactory = std::function<QWidget *()>;
using WindowRegistrar = std::function<void(int tag, WindowFactory factory)>;

} // namespace Framework
