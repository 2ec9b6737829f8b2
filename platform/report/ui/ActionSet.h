#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace Rpt::Internal {

// The actions of one window, each created here once under its stable id (its object name)
// with text, shortcuts and handler. The actions belong to the window and are added to it, so
// their shortcuts work whether or not a tool bar shows them.
class ActionSet
{
public:
    explicit ActionSet(QWidget *window) : m_window(window) {}

    QAction *add(const char *id, const QString &text, const QList<QKeySequence> &shortcuts,
                 const std::function<void()> &handler);
    QAction *action(const char *id) const { return m_actions.value(QLatin1String(id)); }

private:
    QWidget *m_window; // not owned; the window owns this set
    QHash<QString, QAction *> m_actions;
};

} // namespace Rpt::Internal
