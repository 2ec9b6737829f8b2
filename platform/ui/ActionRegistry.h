#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace Ui {

// The actions of one window, each created here once under its stable id (its object name)
// and found again by that id: menus, tool bars, enabling and tests refer to ids, never to a
// second copy of the action. The actions belong to the window.
class ActionRegistry
{
public:
    explicit ActionRegistry(QWidget *window) : m_window(window) {}
    ActionRegistry(const ActionRegistry &) = delete;
    ActionRegistry &operator=(const ActionRegistry &) = delete;

    // A new action under `id` (UTF-8) with its text; it is not added to the window, so its
    // keys work where a menu or tool bar shows it.
    QAction *create(const char *id, const QString &text);
    // A new action with its shortcuts and handler, added to the window so that its keys work
    // whether or not a tool bar shows it; the tool tip names the first shortcut.
    QAction *add(const char *id, const QString &text, const QList<QKeySequence> &shortcuts,
                 const std::function<void()> &handler);

    // The action of an id; null (and a logged assertion) for an id never created.
    QAction *action(const char *id) const { return action(QString::fromUtf8(id)); }
    QAction *action(const QString &id) const;
    bool contains(const QString &id) const { return m_actions.contains(id); }
    // Every action in the order of creation.
    const QList<QAction *> &actions() const { return m_ordered; }

private:
    QWidget *m_window; // not owned; the window owns this registry
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_ordered;
};

} // namespace Ui
