#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `step` on the next modal widget of type T as soon as it is the active modal widget:
// drives dialogs that a function under test opens with exec().
template<typename T>
void whenModal(QObject *context, std::function<void(T *)> step)
{
    QTimer::singleShot(0, context, [context, step] {
        if (auto *widget = qobject_cast<T *>(QApplication::activeModalWidget()))
            step(widget);
        else
            whenModal<T>(context, step);
    });
}
