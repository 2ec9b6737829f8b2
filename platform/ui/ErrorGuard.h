#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Ui {

// The program's one error guard: every user action runs through it, and what the action
// throws is shown in a message box with its text; the program goes on, and exceptions never
// cross Qt's event loop. A Ui::UserError shows its text (a silent one shows nothing); any
// other std::exception shows what(), which for the database's and the report engine's errors
// is their text for the user, in UTF-8.
using ErrorPresenter = std::function<void(QWidget *parent, const QString &text)>;

// Runs the action; false when it threw.
bool runGuarded(QWidget *parent, const std::function<void()> &action);

// The user's text of the exception being handled (call inside a catch block); empty for a
// silent one.
QString currentErrorText();

// Shows an error text as the guard does.
void showError(QWidget *parent, const QString &text);
// Replaces the message box, for tests; an empty function restores it.
void setErrorPresenter(ErrorPresenter presenter);

// The caption of the program's message boxes: the application's title once the program has
// set it, the application's display name before.
void setMessageCaption(const QString &caption);
QString messageCaption();

} // namespace Ui
