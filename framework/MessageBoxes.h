#pragma once

#include "platform/ui/ErrorGuard.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace Db {
class DataSet;
}

namespace Framework {

// A confirmation with the buttons Yes and No; true on Yes.
bool askConfirmation(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);

// What to do with the unposted changes of windows about to close.
enum class SaveAnswer { Save, Discard, Keep };
// Asks once, naming the windows by their titles: «Да» saves, «Нет» drops the changes,
// «Отмена» (and Esc) keeps the windows open.
SaveAnswer askSaveChanges(QWidget *parent, const QStringList &windowTitles);

// Makes a post that finds its row changed by another user ask what to do: «Перечитать»
// drops the edit and shows the stored row, «Записать мои изменения» writes the changed
// fields on top of it, «Отмена» keeps the row in edit as typed (nothing more is said).
void askOnEditConflict(Db::DataSet *dataSet, QWidget *parent);

// The program's one error guard and its message box (platform/ui): a user action's error is
// shown (a report's silent abort is not) and never leaves through the event loop.
using Ui::runGuarded;
using Ui::showError;

} // namespace Framework
