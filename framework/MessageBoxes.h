#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Framework {

// A confirmation with the buttons Yes and No; true on Yes.
bool askConfirmation(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);
void showError(QWidget *parent, const QString &text);

// Runs a user action; a Db::Error or other std::exception it throws is shown in a message
// box (a report's silent abort is not) and false is returned. Exceptions never leave through the event loop.
bool runGuarded(QWidget *parent, const std::function<void()> &action);

} // namespace Framework
