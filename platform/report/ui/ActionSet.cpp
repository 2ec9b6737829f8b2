/*
 * Creates an action owned by the window, under a stable object name, with shortcuts and a handler.
 * Its tooltip names the first shortcut, as in "Save (Ctrl+S)". The action is added to the window
 * so its shortcuts work there, and it is recorded by id.
 */
#include "ActionSet.h"

#include <QAction>
#include <QWidget>

namespace Rpt::Internal {

QAction *ActionSet::add(const char *id, const QString &text,
                        const QList<QKeySequence> &shortcuts, const std::function<void()> &handler)
{
    auto *action = new QAction(text, m_window);
    action->setObjectName(QLatin1String(id));
    action->setShortcuts(shortcuts);
    if (!shortcuts.isEmpty())
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            text, shortcuts.first().toString(QKeySequence::NativeText)));
    QObject::connect(action, &QAction::triggered, m_window, [handler] { handler(); });
    m_window->addAction(action);
    m_actions.insert(action->objectName(), action);
    return action;
}

} // namespace Rpt::Internal
