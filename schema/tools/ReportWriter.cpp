/*
 * Stores the report templates listed in kReports into IBE$REPORTS, one row each, reading each
 * template's bytes from the program's Qt resources under :/demo-reports/.
 */
#include "ReportWriter.h"

#include "BulkLoader.h"
#include "DemoWords.h"

#include <QFile>

#include <stdexcept>

namespace DemoData {

namespace {

// IBE$REPORT_PARENT_ID: the tag of the menu that lists a report
enum ReportGroup {
    MainMenuGroup = 0,
    FirmWindowGroup = 3,
    OrdersWindowGroup = 777,
};

struct DemoReport
{
    int id;
    int group;
    const char *name;
    const char *file; // under the resource folder of the templates
};

// Report ids are fixed and distinct within this table, and group is the menu tag written to
// IBE$REPORT_PARENT_ID.
const DemoReport kReports[] = {
    {1, MainMenuGroup, "Реестр членов", "member-register.fr3"},
    {2, FirmWindowGroup, "Счет на оплату членских взносов", "dues-bill.fr3"},
    {3, FirmWindowGroup, "Справка о членстве", "membership-certificate.fr3"},
    {4, OrdersWindowGroup, "Уведомление о проверке", "inspection-notice.fr3"},
    {5, MainMenuGroup, "Взносы по месяцам", "dues-by-month.fr3"},
};

QByteArray templateBytes(const char *file)
{
    QFile resource(QStringLiteral(":/demo-reports/") + Words::text(file));
    // A template missing from the resources stops the whole write with std::runtime_error before
    // its row is inserted.
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("report template ") + file +
                                 " is not built into the program");
    return resource.readAll();
}

} // namespace

void ReportWriter::write(BulkLoader &loader)
{
    auto insert = loader.createStatement(QStringLiteral(
        "insert into IBE$REPORTS (IBE$REPORT_ID, IBE$REPORT_PARENT_ID, IBE$REPORT_NAME,"
        " IBE$REPORT_SOURCE, IBE$REPORT_RIGHTS, COPIES) values (?, ?, ?, ?, ?, ?)"));
    for (const DemoReport &report : kReports)
        loader.insert(*insert, {report.id, report.group, Words::text(report.name),
                                templateBytes(report.file), QVariant(), 1});
}

} // namespace DemoData
