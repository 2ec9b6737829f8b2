/*
 * Lists, loads and saves report templates kept in IBE$REPORTS, with object tags as the link
 * between them. A menu's tag is the group that ReportsFromBase queries, and an item's tag is the
 * report id that LoadReport reads. LoadReport copies that id into the report's tag so that
 * SaveReport writes back into the same row. Every query runs on the caller's transaction.
 */
#include "ReportsInBase.h"

#include "ReportShell.h"
#include "ReportTexts.h"

#include "framework/MessageBoxes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/ui/ObjectTags.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

namespace Reports {

namespace {

// The statements keep the program's historical text: the server reads "%dand" as the
// number followed by "and".
QString menuStatement(int group)
{
    // Rows come in descending name order because ReportsFromBase inserts each one above the one
    // before it.
    return QStringLiteral(
               "select * from ibe$reports r where IBE$REPORT_SOURCE is not null and "
               "r.ibe$report_parent_id=%1and ((ibe$report_rights is null) or "
               "(current_user='SYSDBA')or  (r.ibe$report_rights containing current_role))"
               "order by IBE$REPORT_NAME desc")
        .arg(group);
}

QString reportStatement(int id)
{
    return QStringLiteral("select * from ibe$reports r where r.ibe$report_id=%1").arg(id);
}

const char updateStatement[] = "UPDATE IBE$REPORTS SET  IBE$REPORT_SOURCE = :IBE$REPORT_SOURCE "
                               "WHERE IBE$REPORT_ID = :OLD_IBE$REPORT_ID";

// Positions in select * over ibe$reports: the id must be the first column and the name the third.
const int idColumn = 0;
const int nameColumn = 2;

bool saveToFile(Rpt::Report &report, QWidget *parent)
{
    QFileDialog dialog(parent, Texts::saveReportTitle());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(Texts::saveReportFilter());
    dialog.setDefaultSuffix(QStringLiteral("fr3"));
    // A cancelled dialog or an empty selection writes nothing and leaves the modified flag as it
    // was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString fileName = dialog.selectedFiles().constFirst();
    report.saveToFile(fileName);
    // The file name and the modified flag change only after the write returns; if saveToFile
    // throws, both stay as they were.
    report.setFileName(fileName);
    report.setModified(false);
    return true;
}

bool saveToBase(Db::Transaction &transaction, Rpt::Report &report, QWidget *parent)
{
    const int id = report.tag();
    QString storedName;
    {
        Db::Query query(transaction);
        query.setSql(QStringLiteral("select IBE$REPORT_NAME from ibe$reports r where "
                                    "r.ibe$report_id=%1")
                         .arg(id));
        query.execute();
        // A missing row leaves storedName empty, and the question still shows the id; the row's
        // existence is checked again after the user answers.
        if (query.next())
            storedName = query.value(0).toString();
    }
    const QString question = Texts::saveToBaseQuestion().arg(id).arg(storedName);
    if (!Framework::askConfirmation(parent, question)) {
        // Declining keeps the report marked as unsaved.
        report.setModified(true);
        return false;
    }

    Db::DataSet row(transaction.database(), transaction);
    row.setSelectSql(reportStatement(id));
    row.setUpdateSql(QString::fromLatin1(updateStatement));
    // With auto-commit off, the update stays in the caller's transaction until the commitRetaining
    // below.
    row.setAutoCommit(false);
    row.open();
    if (row.isEmpty()) // removed by somebody else since it was loaded
        throw Rpt::ReportError(Texts::reportMissing().arg(id));
    const QByteArray source = report.saveToBytes();
    row.edit();
    row.setValue(QStringLiteral("IBE$REPORT_SOURCE"), source);
    row.post();
    if (transaction.isActive())
        transaction.commitRetaining();
    report.setModified(false);
    return true;
}

} // namespace

void ReportsFromBase(QMenu *parentMenuItem, const ReportHandler &handler,
                     Db::Transaction &transaction)
{
    Db::Query query(transaction);
    query.setSql(menuStatement(Ui::objectTag(parentMenuItem)));
    query.execute();
    while (query.next()) {
        auto *item = new QAction(parentMenuItem);
        const QString name = query.value(nameColumn).toString();
        item->setStatusTip(name);
        item->setToolTip(name);
        Ui::setObjectTag(item, query.value(idColumn).toInt());
        item->setText(name);
        // The lambda holds its own copy of handler, and the connection is tied to item, so it goes
        // away when the item is deleted.
        QObject::connect(item, &QAction::triggered, item, [item, handler] { handler(item); });
        const QList<QAction *> existing = parentMenuItem->actions();
        // Each new item goes before the current first action. Rows C, B, A therefore end up as A,
        // B, C above whatever items the menu already had.
        parentMenuItem->insertAction(existing.isEmpty() ? nullptr : existing.constFirst(), item);
    }
}

void ReportsByGroup(QMenu *menu, const ReportHandler &handler, Db::Transaction &transaction)
{
    QList<int> groups;
    {
        Db::Query query(transaction);
        // Groups come in ascending order. Group 0 fills menu itself, and each other group gets a
        // separator and a submenu of its own.
        query.setSql(QStringLiteral("select distinct coalesce(ibe$report_parent_id, 0) "
                                    "from ibe$reports where ibe$report_source is not null "
                                    "order by 1"));
        query.execute();
        while (query.next())
            groups.append(query.value(0).toInt());
    }
    for (const int group : std::as_const(groups)) {
        QMenu *target = menu;
        if (group != 0) {
            menu->addSeparator();
            target = menu->addMenu(Texts::reportGroup().arg(group));
        }
        // The tag must be set before ReportsFromBase runs, because it reads the group from the
        // tag.
        Ui::setObjectTag(target, group);
        ReportsFromBase(target, handler, transaction);
        target->setEnabled(!target->isEmpty());
    }
    // Leaves the top menu tagged as group 0 even when the query returned no group 0.
    Ui::setObjectTag(menu, 0);
}

void LoadReport(const QObject *menuItem, Db::Transaction &transaction, Rpt::Report &report,
                bool showing, QWidget *parent)
{
    const int id = Ui::objectTag(menuItem);
    {
        Db::Query query(transaction);
        query.setSql(reportStatement(id));
        query.execute();
        // Without a row the source is empty, so the report is cleared and gets an empty name, but
        // it is still tagged with the id.
        const bool found = query.next();
        const QByteArray source = found ? query.value(QStringLiteral("IBE$REPORT_SOURCE"))
                                              .toByteArray()
                                        : QByteArray();
        if (source.isEmpty())
            report.clear();
        else
            report.loadFromBytes(source);
        report.setFileName(found ? query.value(nameColumn).toString() : QString());
        report.setTag(id);
        // COPIES is optional; when the column is absent, the report's copy count is left
        // untouched.
        if (query.columnIndex(QStringLiteral("COPIES")) >= 0)
            report.setCopies(found ? query.value(QStringLiteral("COPIES")).toInt() : 0);
    }
    if (showing)
        showReport(report, parent);
}

bool SaveReport(Db::Transaction &transaction, Rpt::Report &report, bool saveAs, QWidget *parent)
{
    // Save As, and Save on a report not loaded from the database (tag 0), both go to a file.
    if (saveAs || report.tag() == 0)
        return saveToFile(report, parent);
    return saveToBase(transaction, report, parent);
}

} // namespace Reports
