#pragma once

#include "platform/ui/ActionRegistry.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace Ui {
class GridCommands;
}

namespace App {

class Tdm;
class TnxPluginManager;
class WindowDispatcher;

// The main window: the frame of the register windows with the main menu, the register tool
// bar and the status line. Created only while the data module is connected.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // `arguments` are the program's (the first is the program itself).
    explicit TfrmMain(Tdm &dm, const QStringList &arguments, QWidget *parent = nullptr);
    ~TfrmMain() override;

    QAction *action(const QString &id) const { return m_actions.action(id); }
    const Ui::ActionRegistry &actions() const { return m_actions; }
    // BaseActionManager: the register actions in list order.
    const QList<QAction *> &registerActions() const { return m_registerActions; }
    QMdiArea *frame() const { return m_frame; }
    QMenu *reportsMenu() const { return m_reportsMenu; }
    QMenu *serviceMenu() const { return m_serviceMenu; }
    // Null until the main window has first been painted (see areWindowsRestored).
    TnxPluginManager *pluginManager() const { return m_pluginManager; }
    // The open window of a register (by its action's tag), or null.
    QMdiSubWindow *childWindow(int tag) const;

    // Shows the window maximised the first time, and later as it was when it was closed
    // (position, size, maximised or not, kept in the window-property store).
    void showAsLeft();
    // Recomputes the enabled states of the commands; runs whenever the program is idle.
    void updateActions();
    // Posts the pending changes of every register window. Quietly, for an end the user did
    // not ask for (a signal): what cannot be posted is written to the program's error output.
    // False when something stays unposted.
    bool postPendingChanges(bool quietly = false);
    // Asks once whether to save the unposted changes of the register windows, naming them,
    // and saves or drops them. False when the user keeps the program open (Cancel, or a
    // change that cannot be posted).
    bool settlePendingChanges();
    // The plug-ins are loaded, the reports menu is filled and the windows open at the end of
    // the last session are open again: done just after the main window is first painted.
    bool areWindowsRestored() const { return m_windowsRestored; }

signals:
    void windowsRestored();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    QAction *createAction(const char *id, const QString &text, const QString &hint = {});
    void createRegisterActions();
    void createMenus();
    void createToolBar();
    void loadPlugins();
    void fillReports();
    void ReportClick(QAction *sender);
    void handleArguments(const QStringList &arguments);
    void connectIdleUpdates();

    void aFirmExecute(QAction *sender);
    void aHistoryExecute();
    void reconnectExecute();
    void tileVertically();
    void fillWindowMenu();
    void mergeChildMenu(QMdiSubWindow *window);
    Ui::GridCommands *focusedGrid() const;
    void runGuarded(const std::function<void()> &action);

    Tdm &m_dm;
    QMdiArea *m_frame = nullptr;
    Ui::ActionRegistry m_actions;
    QList<QAction *> m_registerActions;
    QMenu *m_reportsMenu = nullptr;
    QMenu *m_serviceMenu = nullptr;
    QMenu *m_windowsMenu = nullptr;
    QPointer<QMenu> m_mergedMenu;
    QPointer<QDialog> m_history; // "История версий" while it is open
    TnxPluginManager *m_pluginManager = nullptr;
    WindowDispatcher *m_dispatcher = nullptr;
    bool m_restoreQueued = false;
    bool m_windowsRestored = false;
};

} // namespace App
