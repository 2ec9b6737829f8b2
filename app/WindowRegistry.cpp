#include "WindowRegistry.h"

#include <QHash>
#include <QWidget>

#include <memory>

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

void checkRegisteredWindows()
{
    for (auto row = table().cbegin(); row != table().cend(); ++row) {
        try {
            const std::unique_ptr<QWidget> window(row.value()());
        } catch (const std::exception &error) {
            // what the server refuses is the user's to see when the window is opened
            qWarning("the window of tag %d was not built: %s", row.key(), error.what());
        }
    }
}

} // namespace App
