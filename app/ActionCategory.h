#pragma once

#include <QString>

class QAction;

namespace App {

// The category and tag an action carries, as the action lists of the shell group them.
void setActionCategory(QAction *action, const QString &category);
QString actionCategory(const QAction *action);
void setActionTag(QAction *action, int tag);
int actionTag(const QAction *action);

} // namespace App
