#include "WindowRegistry.h"

#include <QHash>

namespace App {

namespace {

QHash<int, WindowFactory> &table()
{
    static QHash<int, WindowFactory> rows;
    return rows;
}

} // namespace

void registerWindowClass(int tag, WindowFactory factory)
{
    table().insert(tag, std::move(factory));
}

void unregisterWindowClass(int tag)
{
    table().remove(tag);
}

WindowFactory windowClass(int tag)
{
    return table().value(tag);
}

} // namespace App
