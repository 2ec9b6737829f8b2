/*
 * Creates a window's actions as children of the window. Each is recorded under its id in a hash
 * for lookup and appended to a list that keeps creation order; add also sets shortcuts, tool tip
 * and handler.
 */
#include "ActionRegistry.h"

#include "SoftAssert.h"

#include <QAction>
#include <QWidget>

namespace Ui {

QAction *ActionRegistry::create(const char *id, const QString &text)
{
    const QString name = QString::fromUtf8(id);
    // On a duplicate id the assertion's fallback returns the action already registered, so no
    // second copy is created.
    VIRDA_SOFT_ASSERT(!m_actions.contains(name), return m_actions.value(name));
    auto *action = new QAction(text, m_window);
    action->setObjectName(name);
    m_actions.insert(name, action);
    m_ordered.append(action);
    return action;
}

QAction *ActionRegistry::add(const char *id, const QString &text,
                             const QList<QKeySequence> &shortcuts,
                             const std::function<void()> &handler)
{
    QAction *action = create(id, text);
    action->setShortcuts(shortcuts);
    if (!shortcuts.isEmpty())
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            text, shortcuts.first().toString(QKeySequence::NativeText)));
    // The handler is copied into the lambda. With the window as context, the connection ends when
    // the window is destroyed.
    QObject::connect(action, &QAction::triggered, m_window, [handler] { handler(); });
    m_window->addAction(action);
    return action;
}

QAction *ActionRegistry::action(const QString &id) const
{
    QAction *found = m_actions.value(id);
    VIRDA_SOFT_ASSERT(found, return nullptr);
    return found;
}

} // namespace Ui
