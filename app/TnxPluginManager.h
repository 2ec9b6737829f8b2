#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMdiArea;

namespace Db {
class Database;
class Transaction;
}

namespace App {

// Loads the plug-in libraries the table `interface` names and creates one command per
// plug-in (category "Модули"). A name that is not an identifier (letters, digits, "_", not
// beginning with a digit) is skipped, so the database never chooses a path; a library that
// is missing or lacks PluginName is skipped; a name listed twice gives one command.
// Libraries stay loaded while the program runs.
class TnxPluginManager : public QObject
{
    Q_OBJECT

public:
    explicit TnxPluginManager(QObject *parent = nullptr);
    ~TnxPluginManager() override;

    // The folder of the libraries; by default "plugins/" in the program's folder, or in
    // ../lib/virda when the program is installed.
    void setDirName(const QString &folder) { m_dirName = folder; }
    const QString &dirName() const { return m_dirName; }
    void setAutoloadPlugins(bool on) { m_autoload = on; }
    bool autoloadPlugins() const { return m_autoload; }
    // Where the list is read and whose handle FibPluginExec gets; not owned.
    void setFibDatabase(Db::Database *database, Db::Transaction *transaction);
    // The frame whose child windows a command brings to the front by title; not owned.
    void setFrame(QMdiArea *frame) { m_frame = frame; }

    // Reads the list and creates the commands. A failing query throws Db::Error.
    void LoadPlugins();
    // Loads when autoloading is on.
    void loaded();

    const QList<QAction *> &actions() const { return m_actions; }
    QString libraryPath(const QString &name) const;

    static bool isPluginName(const QString &name);
    static QString librarySuffix();

private:
    struct Command;

    QStringList readNames() const;
    void loadPlugin(const QString &name);
    void execute(const Command &command);
    bool raiseWindowTitled(const QString &caption) const;

    QString m_dirName;
    bool m_autoload = true;
    Db::Database *m_database = nullptr;       // not owned
    Db::Transaction *m_transaction = nullptr; // not owned
    QMdiArea *m_frame = nullptr;              // not owned
    QList<QAction *> m_actions;
    std::vector<std::unique_ptr<Command>> m_commands;
};

} // namespace App
