/*
 * Thin forwards from QAction to the generic object category and tag helpers of the UI layer; an
 * action carries no state of its own here.
 */
#include "ActionCategory.h"

#include "platform/ui/ObjectTags.h"

#include <QAction>

namespace App {

void setActionCategory(QAction *action, const QString &category)
{
    Ui::setObjectCategory(action, category);
}

QString actionCategory(const QAction *action)
{
    return Ui::objectCategory(action);
}

void setActionTag(QAction *action, int tag)
{
    Ui::setObjectTag(action, tag);
}

int actionTag(const QAction *action)
{
    return Ui::objectTag(action);
}

} // namespace App
