/*
 * Stores a number and a text on any QObject as two dynamic properties under fixed names. Setters
 * need a real object; readers accept null and then give 0 or an empty text, as they do for an
 * object never tagged.
 */
#include "ObjectTags.h"

#include <QObject>
#include <QVariant>

namespace Ui {

namespace {

constexpr char tagProperty[] = "virdaTag";
constexpr char categoryProperty[] = "virdaCategory";

} // namespace

void setObjectTag(QObject *object, int tag)
{
    object->setProperty(tagProperty, tag);
}

int objectTag(const QObject *object)
{
    // An unset property is an invalid QVariant, and its toInt() gives 0.
    return object ? object->property(tagProperty).toInt() : 0;
}

void setObjectCategory(QObject *object, const QString &category)
{
    object->setProperty(categoryProperty, category);
}

QString objectCategory(const QObject *object)
{
    return object ? object->property(categoryProperty).toString() : QString();
}

} // namespace Ui
