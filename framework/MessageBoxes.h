#pragma once

#include "platform/ui/ErrorGuard.h"

#include <QString>

class QWidget;

namespace Db {
class DataSet;
}

namespace Framework {

// A confirmation with the buttons Yes and No; true on Yes.
bool askConfirmation(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);

// Makes a post that finds its row changed by another user ask what to do: «Перечитать»
// drops the edit and shows the stored row, «Записать мои изменения» writes the changed
// fields on top of it, «Отмена» keeps the row in edit as typed (nothing more is said).
void askOnEditConflict(Db::DataSet *dataSet, QWidget *parent);

// The program's one error guard and its message box (platform/ui): a user action's error is
// shown (a report's silent abort is not) and never leaves through the event loop.
using Ui::runGuarded;
using Ui::showError;

} // namespace Framework
