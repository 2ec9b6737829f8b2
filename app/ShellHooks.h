#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace Db {
class Database;
}

namespace App {

// Places where modules built beside the shell plug in. Each is empty until its module sets
// it at start-up; the shell then does nothing at that point.
struct ShellHooks
{
    // The update check, run by the data module before any connection exists; the argument
    // suppresses the message about equal versions.
    std::function<void(bool quietWhenEqual)> checkForUpdates;
    // Fills a report menu with the reports of the menu's group (its tag) from the database.
    std::function<void(QMenu *menu, int group, Db::Database &database)> fillReportMenu;
    // Opens the report designer modally on the last loaded report.
    std::function<void(QWidget *parent)> openReportEditor;
};

ShellHooks &shellHooks();

} // namespace App
