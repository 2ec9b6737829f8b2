#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace App {

// The application's general error handler: what a user action throws is shown in a message
// box with its text, and the program goes on. Exceptions never cross Qt's event loop.
using ErrorPresenter = std::function<void(QWidget *parent, const QString &text)>;

// Runs the action; a Db::Error, App::UserError or other std::exception it throws is shown,
// except a report's silent abort. Returns false when it threw.
bool runGuarded(QWidget *parent, const std::function<void()> &action);

// The user's text of the exception being handled (call inside a catch block).
QString currentErrorText();

// Replaces the message box, for tests; an empty function restores it.
void setErrorPresenter(ErrorPresenter presenter);
void showError(QWidget *parent, const QString &text);

} // namespace App
