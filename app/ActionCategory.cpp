#include "ActionCategory.h"

#include <QAction>
#include <QVariant>

namespace App {

namespace {

constexpr char categoryProperty[] = "virdaCategory";
constexpr char tagProperty[] = "virdaTag";

} // namespace

void setActionCategory(QAction *action, const QString &category)
{
    action->setProperty(categoryProperty, category);
}

QString actionCategory(const QAction *action)
{
    return action->property(categoryProperty).toString();
}

void setActionTag(QAction *action, int tag)
{
    action->setProperty(tagProperty, tag);
}

int actionTag(const QAction *action)
{
    return action->property(tagProperty).toInt();
}

} // namespace App
