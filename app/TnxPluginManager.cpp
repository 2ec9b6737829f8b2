/*
 * Loads the plug-in libraries listed in the database and turns each into a command. `loaded` leads
 * to `LoadPlugins`, which reads the names and calls `loadPlugin` for each. That loads the library,
 * takes its caption and creates an action. Triggering the action runs `execute`: it brings a
 * same-titled window forward, or else calls FibPluginExec with the database's native handle, or
 * PluginExec. Commands are heap objects held in `m_commands`, so the raw pointers the actions
 * capture stay valid as the vector grows.
 */
#include "TnxPluginManager.h"

#include "ActionCategory.h"
#include "AppTexts.h"
#include "PluginApi.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ProgramFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace App {

struct TnxPluginManager::Command
{
    QString name;
    QString caption;
    QString libraryPath;
    VirdaPluginCommand exported() const
    {
        // The pointers point into `name` and `caption`, so they stay valid only while the Command
        // lives unchanged; `execute` uses them at once.
        return {reinterpret_cast<const char16_t *>(name.utf16()),
                reinterpret_cast<const char16_t *>(caption.utf16())};
    }
};

TnxPluginManager::TnxPluginManager(QObject *parent)
    : QObject(parent)
    , m_dirName(Ui::shippedFile(QStringLiteral("plugins"), Ui::ShippedPlace::Libraries)
                + QLatin1Char('/'))
{
    setObjectName(QStringLiteral("nxPluginManager1"));
}

TnxPluginManager::~TnxPluginManager() = default;

void TnxPluginManager::setFibDatabase(Db::Database *database, Db::Transaction *transaction)
{
    m_database = database;
    m_transaction = transaction;
}

QString TnxPluginManager::librarySuffix()
{
#if defined(Q_OS_WIN)
    return QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral(".dylib");
#else
    return QStringLiteral(".so");
#endif
}

bool TnxPluginManager::isPluginName(const QString &name)
{
    // "a_1" passes. "1a" fails on its first character, and "../x" fails at the dot. Letters may be
    // any Unicode letters, but digits after the first character are ASCII only.
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        if (!c.isLetter() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QString TnxPluginManager::libraryPath(const QString &name) const
{
    return m_dirName + name + librarySuffix();
}

void TnxPluginManager::loaded()
{
    if (m_autoload)
        LoadPlugins();
}

QStringList TnxPluginManager::readNames() const
{
    QStringList names;
    // Without a database or transaction, the list is empty and nothing loads.
    if (!m_database || !m_transaction)
        return names;
    Db::Query query(*m_database, *m_transaction);
    query.setSql(QStringLiteral("select name from interface"));
    query.execute();
    while (query.next())
        names.append(query.value(0).toString().trimmed());
    return names;
}

void TnxPluginManager::LoadPlugins()
{
    for (const QString &name : readNames())
        loadPlugin(name);
}

void TnxPluginManager::loadPlugin(const QString &name)
{
    if (!isPluginName(name))
        return;
    // Destroying a QLibrary object does not unload the library, so loaded code stays in the
    // process.
    QLibrary library(libraryPath(name));
    if (!library.load())
        return;
    const auto pluginName = reinterpret_cast<VirdaPluginNameFunction>(
        library.resolve("PluginName"));
    if (!pluginName)
        return;
    // The check comes after loading, so a name listed twice loads the same library again but gives
    // no second command.
    for (const auto &existing : m_commands) {
        if (existing->name == name)
            return;
    }
    const char16_t *caption = pluginName();
    auto command = std::make_unique<Command>();
    command->name = name;
    // A null caption gives an empty command text.
    command->caption = caption ? QString::fromUtf16(caption) : QString();
    // The resolved file name is kept for `execute`.
    command->libraryPath = library.fileName();

    auto *action = new QAction(command->caption, this);
    action->setObjectName(name);
    setActionCategory(action, Texts::pluginsCategory());
    // Moving the unique_ptr does not move the Command, so `target` stays valid.
    const Command *target = command.get();
    connect(action, &QAction::triggered, this, [this, target] { execute(*target); });
    m_actions.append(action);
    m_commands.push_back(std::move(command));
}

bool TnxPluginManager::raiseWindowTitled(const QString &caption) const
{
    if (!m_frame)
        return false;
    for (QMdiSubWindow *window : m_frame->subWindowList()) {
        if (window->windowTitle() == caption) {
            m_frame->setActiveSubWindow(window);
            return true;
        }
    }
    return false;
}

void TnxPluginManager::execute(const Command &command)
{
    // When a window with the plug-in's caption is already open, it is brought forward instead of
    // running the plug-in again.
    if (raiseWindowTitled(command.caption))
        return;
    QLibrary library(command.libraryPath);
    if (!library.load())
        return;
    const VirdaPluginCommand exported = command.exported();
    const auto fibExec = reinterpret_cast<VirdaFibPluginExecFunction>(
        library.resolve("FibPluginExec"));
    // FibPluginExec is preferred, but only while the database is connected; otherwise the plain
    // PluginExec runs, if the library exports it.
    if (fibExec && m_database && m_database->isConnected()) {
        fibExec(&exported, uintptr_t(m_database->nativeHandle()));
        return;
    }
    if (const auto exec = reinterpret_cast<VirdaPluginExecFunction>(
            library.resolve("PluginExec")))
        exec(&exported);
}

} // namespace App
