/*
 * Opens one subwindow per register tag in the MDI frame, built by the factory registered for that
 * tag, and keeps it in m_children as a guarded pointer that turns null once the window is
 * destroyed. Opening a window writes true for the action's caption under its category in the
 * settings store. tie makes the window's destruction uncheck the action and write false, unless
 * shutting down was set. LoadActionState replays those flags at start by triggering the actions.
 */
#include "WindowDispatcher.h"

#include "ActionCategory.h"

#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace App {

WindowDispatcher::WindowDispatcher(QMdiArea *frame, Ui::SettingsStore *store, QObject *parent)
    : QObject(parent)
    , m_frame(frame)
    , m_store(store)
{
}

void WindowDispatcher::aFirmExecute(QAction *sender)
{
    const int tag = actionTag(sender);
    const WindowFactory formClass = windowClass(tag);
    if (!formClass) {
        sender->setChecked(false); // nothing to open yet: no check mark without a window
        return;
    }
    // m_children[tag] inserts a null pointer on first use, and ChildWindow fills it through the
    // reference.
    ChildWindow(sender, m_children[tag], formClass);
}

void WindowDispatcher::ChildWindow(QAction *sender, QPointer<QMdiSubWindow> &aChildForm,
                                   const WindowFactory &formClass)
{
    if (!aChildForm) {
        QWidget *form = nullptr;
        try {
            form = formClass();
        } catch (...) {
            sender->setChecked(false); // no window: no check mark, nothing recorded
            throw;
        }
        form->setWindowTitle(sender->text());
        QMdiSubWindow *window = m_frame->addSubWindow(form);
        // Closing deletes the window, so its pointer goes null and the next trigger builds a new
        // one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        aChildForm = window;
        tie(sender, window);
        m_store->writeBool(actionCategory(sender), sender->text(), true);
        m_store->flush();
        window->show();
    }
    sender->setChecked(true);
    m_frame->setActiveSubWindow(aChildForm);
    aChildForm->raise();
}

void WindowDispatcher::tie(QAction *action, QMdiSubWindow *window)
{
    QPointer<QAction> guarded = action;
    connect(window, &QObject::destroyed, this, [this, guarded] {
        if (m_shuttingDown || !guarded)
            return;
        guarded->setChecked(false);
        m_store->writeBool(actionCategory(guarded), guarded->text(), false);
        m_store->flush();
    });
}

void LoadActionState(const QList<QAction *> &actionList, const QString &categoryName,
                     bool inverse, const Ui::SettingsStore &store)
{
    for (QAction *action : actionList) {
        if (actionCategory(action) != categoryName)
            continue;
        if (store.readBool(categoryName, action->text(), false) != inverse)
            action->trigger();
    }
}

} // namespace App
