#pragma once

#include "WindowRegistry.h"

#include <QHash>
#include <QList>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

class QAction;
class QMdiArea;

namespace Ui {
class SettingsStore;
}

namespace App {

// Opens each register window at most once in the frame and records in the settings store
// which are open: "1" under section = the action's category, key = its caption, when a
// window opens, "0" when the user closes it. Windows destroyed with the frame stay "1".
class WindowDispatcher : public QObject
{
    Q_OBJECT

public:
    // Neither is owned; both outlive the dispatcher.
    WindowDispatcher(QMdiArea *frame, Ui::SettingsStore *store, QObject *parent = nullptr);

    // The dispatch of every register action: the window class registered for its tag.
    void aFirmExecute(QAction *sender);
    // Creates the window unless the action is checked, then brings it to the front.
    void ChildWindow(QAction *sender, QPointer<QMdiSubWindow> &aChildForm,
                     const WindowFactory &formClass);

    // The open window of a register, or null.
    QMdiSubWindow *childWindow(int tag) const { return m_children.value(tag); }
    // From now on destroyed windows are not recorded as closed.
    void setShuttingDown() { m_shuttingDown = true; }

private:
    void tie(QAction *action, QMdiSubWindow *window);

    QMdiArea *m_frame;         // not owned
    Ui::SettingsStore *m_store; // not owned
    QHash<int, QPointer<QMdiSubWindow>> m_children;
    bool m_shuttingDown = false;
};

// Executes each action of the list, in list order, whose category is `categoryName` and whose
// value under that section (key = caption, default no) is yes (with `inverse`: no).
void LoadActionState(const QList<QAction *> &actionList, const QString &categoryName,
                     bool inverse, const Ui::SettingsStore &store);

} // namespace App
