#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace Db {
class Transaction;
}

namespace Rpt {
class Report;
}

namespace Reports {

// Every printed document is a template kept in the table IBE$REPORTS. A report menu lists the
// templates of one group; its items carry the report's id as their tag, and the menu itself
// carries the group (Ui::objectTag).

using ReportHandler = std::function<void(QAction *item)>;

// Adds an item per report of the menu's group that the connection's user may see: a report
// without rights, every report for SYSDBA, or one whose rights name the connection's role.
// The items come in ascending name order above the items the menu had; each has the report's
// name as caption and hint, its id as tag, and calls `handler` when chosen. `transaction` is
// the connection's shared transaction.
void ReportsFromBase(QMenu *parentMenuItem, const ReportHandler &handler,
                     Db::Transaction &transaction);

// The reports the user may see, by group: those of the main reports menu (group 0) first,
// then a submenu per other group, as ReportsFromBase lists them.
void ReportsByGroup(QMenu *menu, const ReportHandler &handler, Db::Transaction &transaction);

// Loads the template of report `Ui::objectTag(menuItem)` into `report`: its source (an empty one
// clears the report), its name as file name, the id as tag, and the copy count when the
// table has the column COPIES. With `showing` the report is prepared afresh and shown in the
// preview (see ReportShell). An id without a row leaves an empty report with an empty name.
void LoadReport(const QObject *menuItem, Db::Transaction &transaction, Rpt::Report &report,
                bool showing, QWidget *parent = nullptr);

// The designer's Save (saveAs false) and Save As. A report from the database (tag not 0)
// saved with Save is written back into its row after the user confirms, with a commit
// retaining; otherwise the template goes to a file the user picks. True when the template
// was written (into the row or the file); false when the user declined or cancelled.
bool SaveReport(Db::Transaction &transaction, Rpt::Report &report, bool saveAs,
                QWidget *parent = nullptr);

} // namespace Reports
