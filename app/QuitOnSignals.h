#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace App {

// Ends the program in order (windows closed, connection detached) on SIGTERM, SIGINT or
// SIGHUP: a session that logs out or a terminal that closes does not leave it behind. When
// the orderly end takes longer than five seconds the process ends anyway.
// The database client library installs handlers of its own on its first connection that
// shut the engine down and keep the process running; this one replaces them, so create it
// after the login.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    // Runs when a signal arrives, before the program is asked to end (posting what is
    // pending); it must not wait for the user.
    void setBeforeQuit(std::function<void()> beforeQuit) { m_beforeQuit = std::move(beforeQuit); }

private:
    QSocketNotifier *m_notifier = nullptr; // owned as a child
    std::function<void()> m_beforeQuit;
};

} // namespace App
