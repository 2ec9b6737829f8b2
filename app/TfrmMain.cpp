/*
 * Builds the main window around an MDI frame and hands register windows to a WindowDispatcher; the
 * commands, menus and tool bar come from TfrmMainActions.cpp. The constructor creates the actions
 * before anything looks one up by id, and `updateActions` then runs each time the event loop is
 * about to wait. The first paint queues a single deferred step that loads plug-ins, fills the
 * reports menu, reopens the last session's windows and emits `windowsRestored`. Closing goes
 * through `settlePendingChanges` and then `postPendingChanges`, stores the geometry and switches
 * the dispatcher into shutdown before the frame's windows end.
 */
#include "TfrmMain.h"

#include "AppTexts.h"
#include "platform/ui/ChildMenuProvider.h"
#include "ErrorGuard.h"
#include "HistoryFile.h"
#include "TfrmHistory.h"
#include "platform/ui/GridCommands.h"
#include "ProcessSetup.h"
#include "Tdm.h"
#include "TnxPluginManager.h"
#include "WindowDispatcher.h"

#include "framework/ActionIds.h"
#include "framework/MessageBoxes.h"
#include "framework/TnxChildForm.h"
#include "framework/WindowGeometry.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace App {

namespace Ids = Framework::ActionIds;

TfrmMain::TfrmMain(Tdm &dm, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_actions(this)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Texts::mainWindowTitle());
    m_frame = new QMdiArea(this);
    m_frame->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_frame);
    // The dispatcher must exist before `createActions`, because every register action's trigger
    // goes through it.
    m_dispatcher = new WindowDispatcher(m_frame, &programSettings(), this);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The handler captures `this`, so the destructor clears it again.
    m_dm.db.setConnectionLostHandler([this] { statusBar()->showMessage(Texts::connectionLost()); });

    createActions();
    createMenus();
    createToolBar();
    // This runs after `createActions`, because it triggers an action it looks up by id.
    handleArguments(arguments);
    connectIdleUpdates();
    connect(m_frame, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *window) { mergeChildMenu(window); });
    // One pass now gives correct states before the first idle moment.
    updateActions();
}

TfrmMain::~TfrmMain()
{
    // This is repeated here as well as in `closeEvent`, so windows destroyed together with the
    // frame are handled as at shutdown even when no close event came first.
    m_dispatcher->setShuttingDown();
    m_dm.db.setConnectionLostHandler({});
}

QMdiSubWindow *TfrmMain::childWindow(int tag) const
{
    return m_dispatcher->childWindow(tag);
}

void TfrmMain::handleArguments(const QStringList &arguments)
{
    // Only the first real argument counts. For example, {"program", "/h"} has size 2, so the
    // history window opens at start; {"program"} alone does nothing.
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("/h"))
        m_actions.action(Ids::aHistory)->trigger();
}

void TfrmMain::connectIdleUpdates()
{
    // the event loop is about to wait: the program is idle
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        // `aboutToBlock` fires before every wait of the loop, so `updateActions` runs after each
        // batch of events and must stay cheap. With `this` as context, the connection ends with
        // the window.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { updateActions(); });
    }
}

void TfrmMain::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_restoreQueued)
        return;
    // The flag is set before the timer is queued, so repaints that arrive before it fires queue
    // nothing more.
    m_restoreQueued = true;
    // the plug-ins, the reports menu and the windows of the last session come once the frame
    // is on the screen: they read the database (the windows their data), and the frame should
    // not wait for it; the plug-ins and reports are in menus that are not open yet
    QTimer::singleShot(0, this, [this] {
        // Plug-ins and reports come before the windows. The signal is emitted last, so a listener
        // finds the menus filled and `areWindowsRestored` already true.
        loadPlugins();
        fillReports();
        LoadActionState(m_registerActions, Texts::windowsCategory(), false, programSettings());
        m_windowsRestored = true;
        emit windowsRestored();
    });
}

void TfrmMain::showAsLeft()
{
    // the first start fills the screen; later ones show the window as the user left it
    if (!Framework::restoreWindowProperties(this, objectName()))
        showMaximized();
    else if (!isVisible())
        show();
}

bool TfrmMain::postPendingChanges(bool quietly)
{
    bool posted = true;
    // Windows whose widget is not a TnxChildForm are skipped.
    for (QMdiSubWindow *window : m_frame->subWindowList()) {
        auto *form = qobject_cast<Framework::TnxChildForm *>(window->widget());
        if (!form)
            continue;
        QStringList refusals;
        // Refusals are collected only in quiet mode; otherwise the form gets null.
        if (form->postPendingChanges(quietly ? &refusals : nullptr))
            continue;
        posted = false;
        // When not quiet, the first refusal stops the walk, and later windows are not posted. When
        // quiet, every window is tried, and each refusal is logged as a warning.
        if (!quietly) {
            // the user sees the window whose change was refused
            m_frame->setActiveSubWindow(window);
            return false;
        }
        for (const QString &refusal : std::as_const(refusals))
            qWarning("%s", qUtf8Printable(Texts::notPostedAtExit().arg(window->windowTitle(),
                                                                        refusal)));
    }
    return posted;
}

// One question for every window with unposted changes; a change that cannot be posted keeps
// the program running, its window shown.
bool TfrmMain::settlePendingChanges()
{
    // The titles and forms are gathered in frame order, so the question names the windows as they
    // are listed.
    QStringList titles;
    QList<Framework::TnxChildForm *> pending;
    for (QMdiSubWindow *window : m_frame->subWindowList()) {
        auto *form = qobject_cast<Framework::TnxChildForm *>(window->widget());
        if (form && form->hasPendingChanges()) {
            pending.append(form);
            titles.append(window->windowTitle());
        }
    }
    if (pending.isEmpty())
        return true;
    switch (Framework::askSaveChanges(this, titles)) {
    case Framework::SaveAnswer::Keep:
        return false;
    case Framework::SaveAnswer::Discard:
        // Discarding cancels only the forms that reported pending changes and posts nothing.
        for (Framework::TnxChildForm *form : std::as_const(pending))
            form->cancelPendingChanges();
        return true;
    case Framework::SaveAnswer::Save:
        break;
    }
    // Saving posts every window non-quietly. The first refusal activates that window and returns
    // false, so the close is ignored.
    return postPendingChanges();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!settlePendingChanges()) {
        // An ignored event keeps the main window and all register windows open.
        event->ignore();
        return;
    }
    // The geometry is stored only once the close is accepted.
    Framework::storeWindowProperties(this, objectName());
    // register windows end with the frame and stay recorded as open
    m_dispatcher->setShuttingDown();
    QMainWindow::closeEvent(event);
}

void TfrmMain::runGuarded(const std::function<void()> &action)
{
    // This forwards to the free function with this window as parent.
    App::runGuarded(this, action);
}

void TfrmMain::aFirmExecute(QAction *sender)
{
    // Every register action arrives here with itself as sender; the dispatcher tells the registers
    // apart from it.
    runGuarded([this, sender] { m_dispatcher->aFirmExecute(sender); });
}

void TfrmMain::aHistoryExecute()
{
    // m_history is a QPointer, so it turns null once the history window is destroyed and a new one
    // is built. Otherwise the existing window is only shown and raised.
    if (!m_history) {
        m_history = new TfrmHistory(
            historyFilePath(QDir::currentPath(), QCoreApplication::applicationDirPath()), this);
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void TfrmMain::tileVertically()
{
    const QList<QMdiSubWindow *> windows = m_frame->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = m_frame->viewport()->rect();
    // Integer division drops the remainder. For example, a viewport 1000 wide with 3 windows gives
    // width 333 and lefts 0, 333 and 666.
    const int width = area.width() / int(windows.size());
    int left = 0;
    for (QMdiSubWindow *window : windows) {
        // The window is made normal first, so a maximised or minimised window takes the computed
        // geometry.
        window->showNormal();
        window->setGeometry(left, 0, width, area.height());
        left += width;
    }
}

void TfrmMain::fillWindowMenu()
{
    // The menu is rebuilt each time it opens. `clear` deletes the title items it created, but not
    // the tile action, which belongs to the registry.
    m_windowsMenu->clear();
    m_windowsMenu->addAction(m_actions.action(Ids::WindowTileVertical1));
    const QList<QMdiSubWindow *> windows = m_frame->subWindowList();
    if (!windows.isEmpty())
        m_windowsMenu->addSeparator();
    for (QMdiSubWindow *window : windows) {
        QAction *item = m_windowsMenu->addAction(window->windowTitle());
        item->setCheckable(true);
        // The check mark shows which window is active.
        item->setChecked(window == m_frame->activeSubWindow());
        connect(item, &QAction::triggered, m_frame,
                [this, window] { m_frame->setActiveSubWindow(window); });
    }
}

void TfrmMain::mergeChildMenu(QMdiSubWindow *window)
{
    // a closed frame deactivates its window too: only an active one changes the menu
    if (!window && m_frame->currentSubWindow())
        return;
    // `dynamic_cast` is needed because ChildMenuProvider is a plain interface, not a QObject.
    const auto *provider = window ? dynamic_cast<Ui::ChildMenuProvider *>(window->widget())
                                  : nullptr;
    QMenu *menu = provider ? provider->childMenu() : nullptr;
    // When the same menu is already merged, nothing changes.
    if (menu == m_mergedMenu)
        return;
    // m_mergedMenu is a QPointer: if the old menu was destroyed with its window, it is null and
    // the removal is skipped.
    if (m_mergedMenu)
        menuBar()->removeAction(m_mergedMenu->menuAction());
    m_mergedMenu = menu;
    if (menu)
        menuBar()->insertAction(m_serviceMenu->menuAction(), menu->menuAction());
}

Ui::GridCommands *TfrmMain::focusedGrid() const
{
    QMdiSubWindow *active = m_frame->activeSubWindow();
    QWidget *focus = QApplication::focusWidget();
    // This returns null when focus lies outside the active register window, for example in another
    // top-level window.
    if (!active || !focus || !active->isAncestorOf(focus))
        return nullptr;
    // The walk goes up from the focused widget and stops at the sub-window; the nearest grid wins.
    for (QWidget *widget = focus; widget != active; widget = widget->parentWidget()) {
        if (auto *grid = dynamic_cast<Ui::GridCommands *>(widget))
            return grid;
    }
    return nullptr;
}

void TfrmMain::updateActions()
{
    Ui::GridCommands *grid = focusedGrid();
    // Post is enabled only while the focused grid edits. Filter is enabled with any focused grid,
    // and its check follows the filter row; without a grid the check keeps its last state.
    m_actions.action(Ids::DataSetPost1)->setEnabled(grid && grid->isEditing());
    QAction *filter = m_actions.action(Ids::aFilter);
    filter->setEnabled(grid != nullptr);
    if (grid)
        filter->setChecked(grid->isFilterRowVisible());
    const bool hasChildren = !m_frame->subWindowList().isEmpty();
    // Tiling is possible only while some register window is open.
    m_actions.action(Ids::WindowTileVertical1)->setEnabled(hasChildren);
}

} // namespace App
