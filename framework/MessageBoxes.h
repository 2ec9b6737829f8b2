#pragma once

#include "platform/ui/ErrorGuard.h"

#include <QString>

class QWidget;

namespace Framework {

// A confirmation with the buttons Yes and No; true on Yes.
bool askConfirmation(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);

// The program's one error guard and its message box (platform/ui): a user action's error is
// shown (a report's silent abort is not) and never leaves through the event loop.
using Ui::runGuarded;
using Ui::showError;

} // namespace Framework
