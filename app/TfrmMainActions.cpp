// The main window's commands, menus and tool bar: every action is created here under its id.

#include "TfrmMain.h"

#include "AboutPicture.h"
#include "ActionCategory.h"
#include "AppTexts.h"
#include "platform/db/Error.h"
#include "platform/ui/GridCommands.h"
#include "reports/ReportShell.h"
#include "reports/ReportsInBase.h"
#include "TAboutBox.h"
#include "Tdm.h"
#include "TnxPluginManager.h"
#include "UserError.h"
#include "WindowRegistry.h"

#include "framework/ActionIds.h"
#include "framework/TnxChildForm.h"

#include <QAction>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace App {

namespace Ids = Framework::ActionIds;

namespace {

// One row describes each register's command. `tag` tells the dispatcher which register's window is
// meant, and `color` tints the fallback letter icon.
struct RegisterAction
{
    const char *id;
    int tag;
    // The texts are functions, so they are read when the actions are created.
    QString (*caption)();
    QString (*hint)();
    QColor color;
    const char *themeIcon; // a picture of the desktop's icon theme; the coloured letter without
};

// This is used for registers that have no status tip.
QString noHint() { return {}; }

// BaseActionManager in list order: the order in which windows reopen at start.
const RegisterAction registerTable[] = {
    {Ids::aFirm, tagFirm, &Texts::firms, &Texts::firmsHint, QColor(40, 100, 170), "view-bank"},
    {Ids::Action2, tagOrd, &Texts::orders, &Texts::orders, QColor(170, 90, 40),
     "document-edit-sign"},
    {Ids::aProtocol, tagProtocol, &Texts::protocols, &noHint, QColor(60, 140, 70),
     "view-calendar-list"},
    {Ids::aPerson, tagPerson, &Texts::persons, &noHint, QColor(130, 70, 150), "system-users"},
    {Ids::aDic, tagDic, &Texts::dictionaries, &noHint, QColor(110, 110, 110), "documentation"},
    {Ids::aChangeLog, tagChangeLog, &Texts::changeLog, &noHint, QColor(150, 120, 40),
     "view-history"},
};

// The tool bar's order differs from the list's.
const char *const toolBarOrder[] = {Ids::aFirm, Ids::aProtocol, Ids::Action2, Ids::aPerson,
                                    Ids::aDic};

} // namespace

// The action is created in `m_actions` under `id`, so menus, the tool bar and other code reach it
// by that id. An empty hint leaves no status tip.
QAction *TfrmMain::createAction(const char *id, const QString &text, const QString &hint)
{
    QAction *action = m_actions.create(id, text);
    action->setStatusTip(hint);
    return action;
}

void TfrmMain::createRegisterActions()
{
    // m_registerActions follows the table's order, which is the order in which windows reopen at
    // start.
    for (const RegisterAction &row : registerTable) {
        QAction *action = createAction(row.id, row.caption(), row.hint());
        action->setCheckable(true);
        // The theme's picture is used when present; otherwise the letter icon is built from the
        // caption and colour.
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(row.themeIcon),
                                          QIcon(registerIcon(row.caption(), row.color))));
        setActionTag(action, row.tag);
        // This is the same category that `paintEvent` passes to LoadActionState when restoring
        // windows.
        setActionCategory(action, Texts::windowsCategory());
        // All register commands share one handler and pass themselves as sender.
        connect(action, &QAction::triggered, this, [this, action] { aFirmExecute(action); });
        m_registerActions.append(action);
    }
}

void TfrmMain::createActions()
{
    createRegisterActions();

    QAction *post = createAction(Ids::DataSetPost1, Texts::save(), Texts::saveHint());
    post->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S posts the focused grid's edit. Without a focused grid, the command does nothing.
    connect(post, &QAction::triggered, this, [this] {
        runGuarded([this] {
            if (Ui::GridCommands *grid = focusedGrid())
                grid->post();
        });
    });

    QAction *filter = createAction(Ids::aFilter, Texts::filter());
    filter->setCheckable(true);
    filter->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    // `triggered` carries the new checked state, so the check mark and the filter row stay in
    // step.
    connect(filter, &QAction::triggered, this, [this](bool checked) {
        runGuarded([this, checked] {
            if (Ui::GridCommands *grid = focusedGrid())
                grid->setFilterRowVisible(checked);
        });
    });
    // A shortcut only fires for an action attached to a shown widget, which is why it is attached
    // to the main window itself.
    addAction(filter); // no menu item: the key alone reaches it

    QAction *history = createAction(Ids::aHistory, Texts::history());
    // The same action is triggered by the "/h" start argument.
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(history, &QAction::triggered, this, [this] { aHistoryExecute(); });

    QAction *tile = createAction(Ids::WindowTileVertical1, Texts::tileVertical(),
                                 Texts::tileVerticalHint());
    connect(tile, &QAction::triggered, this, [this] { tileVertically(); });

    QAction *about = createAction(Ids::nxAbout1, Texts::about());
    connect(about, &QAction::triggered, this, [this] {
        // The box is modal and lives on the stack until `exec` returns.
        TAboutBox box(this);
        box.exec();
    });

    QAction *reconnect = createAction(Ids::aReconnect, Texts::reconnect(), Texts::reconnectHint());
    connect(reconnect, &QAction::triggered, this, [this] { reconnectExecute(); });

    QAction *exit = createAction(Ids::aExit, Texts::exit());
    // Exit goes through `close`, so the question about unposted changes in `closeEvent` applies.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // the designer edits whichever report was loaded last, an empty one before the first
    QAction *editor = createAction(Ids::aReportEditor, Texts::reportEditor());
    connect(editor, &QAction::triggered, this, [this] {
        runGuarded([this] { Reports::designReport(m_dm.frxReport1, this); });
    });

    QAction *backup = createAction(Ids::aBackup, Texts::backup());
    connect(backup, &QAction::triggered, this, [this] {
        // Backup failures reach the user through runGuarded, like those of the other commands.
        runGuarded([this] { m_dm.backup(this); });
    });
}

void TfrmMain::createMenus()
{
    // The bar's order is Data, Reports, Service, Windows, Help. A register's own menu is later
    // inserted before Service.
    QMenu *data = menuBar()->addMenu(Texts::menuData());
    data->addAction(m_actions.action(Ids::DataSetPost1));
    data->addAction(m_actions.action(Ids::aReconnect));
    data->addSeparator();
    data->addAction(m_actions.action(Ids::aExit));

    // The reports menu stays empty until `fillReports` runs after the first paint.
    m_reportsMenu = menuBar()->addMenu(Texts::menuReports());
    m_reportsMenu->setObjectName(QStringLiteral("mnuReports"));

    m_serviceMenu = menuBar()->addMenu(Texts::menuService());
    m_serviceMenu->addAction(m_actions.action(Ids::aReportEditor));
    m_serviceMenu->addAction(m_actions.action(Ids::aBackup));
    // The change-log register is reached from this menu, because toolBarOrder leaves it off the
    // tool bar.
    m_serviceMenu->addAction(m_actions.action(Ids::aChangeLog));

    m_windowsMenu = menuBar()->addMenu(Texts::menuWindows());
    connect(m_windowsMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
    // The menu is filled once here as well, so it holds the tile item before it is first opened.
    fillWindowMenu();

    QMenu *help = menuBar()->addMenu(Texts::menuHelp());
    help->addAction(m_actions.action(Ids::aHistory));
    help->addSeparator();
    help->addAction(m_actions.action(Ids::nxAbout1));
}

void TfrmMain::createToolBar()
{
    QToolBar *bar = addToolBar(Texts::toolBar());
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    // The buttons come from the same actions as the menus, so enabled and checked states match in
    // both.
    for (const char *id : toolBarOrder)
        bar->addAction(m_actions.action(id));
}

void TfrmMain::loadPlugins()
{
    m_pluginManager = new TnxPluginManager(this);
    // The database, transaction and frame are set before `loaded`, which reads the list through
    // them.
    m_pluginManager->setFibDatabase(&m_dm.db, &m_dm.pFIBTransaction1);
    m_pluginManager->setFrame(m_frame);
    // a user without rights on the list, or a database without it, gets a message and no
    // plug-in commands, as with the reports menu
    runGuarded([this] {
        try {
            // A read that fails leaves no actions, so the submenu below is added but disabled.
            m_pluginManager->loaded();
        } catch (const Db::Error &error) {
            throw UserError(Texts::pluginsNotRead().arg(error.userText()));
        }
    });
    QMenu *plugins = m_serviceMenu->addMenu(Texts::menuPlugins());
    plugins->addActions(m_pluginManager->actions());
    // The submenu is enabled only when at least one plug-in gave a command.
    plugins->setEnabled(!m_pluginManager->actions().isEmpty());
}

void TfrmMain::reconnectExecute()
{
    runGuarded([this] {
        if (!m_dm.reconnect()) {
            // the menu clears the status line as it closes, after this command: said again then
            statusBar()->showMessage(Texts::stillConnected(), 5000);
            QTimer::singleShot(0, this, [this] {
                statusBar()->showMessage(Texts::stillConnected(), 5000);
            });
            return;
        }
        // After a reconnect, each register form reads its data again. All problems are gathered,
        // one per line, into a single message, and the success text shows only when there were
        // none.
        statusBar()->clearMessage();
        QStringList problems;
        for (QMdiSubWindow *window : m_frame->subWindowList()) {
            if (auto *form = qobject_cast<Framework::TnxChildForm *>(window->widget()))
                problems += form->readAgainAfterReconnect();
        }
        if (!problems.isEmpty())
            throw UserError(Texts::reconnectedWithProblems().arg(problems.join(QLatin1Char('\n'))));
        statusBar()->showMessage(Texts::reconnected(), 5000);
    });
}

void TfrmMain::fillReports()
{
    // the menu carries no group: the reports of group 0
    runGuarded([this] {
        Reports::ReportsFromBase(m_reportsMenu, [this](QAction *item) { ReportClick(item); },
                                 m_dm.pFIBTransaction1);
    });
}

void TfrmMain::ReportClick(QAction *sender)
{
    runGuarded([this, sender] {
        // Each report item loads through the same shared report object and transaction that the
        // designer command uses.
        Reports::LoadReport(sender, m_dm.pFIBTransaction1, m_dm.frxReport1, true, this);
    });
}

} // namespace App
