#pragma once

#include <QString>

class QObject;

namespace Ui {

// The number and category an action, menu item or tab page carries: the register an action
// opens, the report a menu item runs, the group a report menu lists, the settings section an
// action's state is written under. Properties of the object; 0 and empty when not set.
void setObjectTag(QObject *object, int tag);
int objectTag(const QObject *object);
void setObjectCategory(QObject *object, const QString &category);
QString objectCategory(const QObject *object);

} // namespace Ui
