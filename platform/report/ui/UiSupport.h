#pragma once

#include <QString>

#include <exception>
#include <functional>

class QIcon;
class QWidget;

namespace Rpt::Internal {

// The user's text of an error of the report engine, the database or anything else thrown.
QString errorText(const std::exception &error);
// Runs one user command through the program's error guard: an error it throws is shown in a
// message box over `parent`, except a report function's silent abort (ReportError::aborted()).
// False when the command failed.
bool runGuarded(QWidget *parent, const std::function<void()> &command);
void showError(QWidget *parent, const QString &text);
// A window's title followed by the report's name when it has one.
QString titleWithName(const QString &title, const QString &fileName);
// A tool-bar icon drawn from one symbol, for commands the style has no picture for.
QIcon symbolIcon(const QWidget *widget, const QString &symbol);

} // namespace Rpt::Internal
