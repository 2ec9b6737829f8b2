/*
 * Writes the planned orders to ORD, then each planned check to FIRMCHECK with one to three CHECKNP
 * findings. Both check tables name the order by its id and the year of its date, and the act by
 * its per-order number. Each check draws from a stream forked by its index in plan.checks, so its
 * result and findings do not depend on the checks before it. Business fields are written as their
 * Funds codes.
 */
#include "InspectionWriter.h"

#include "BulkLoader.h"
#include "DemoFunds.h"
#include "DemoWords.h"

#include <algorithm>

namespace DemoData {

namespace {

const char *const kCleanResult = "Нарушений не выявлено.";
const char *const kFaultResults[] = {
    "Выявлены нарушения, выдано предписание об их устранении.",
    "Выявлены замечания, устранены в ходе проверки.",
    "Выявлены нарушения, материалы переданы в дисциплинарную комиссию.",
};
const char *const kFaultFindings[] = {
    "Не соответствует: отсутствуют сведения о специалистах в национальном реестре",
    "Не соответствует: истек срок действия договора страхования",
    "Соответствует частично: не представлены копии договоров подряда",
    "Не соответствует: задолженность по членским взносам",
};
const char *const kNotices[] = {
    "Устранить нарушения в срок до 30 дней и представить подтверждающие документы",
    "Представить копию действующего договора страхования",
    "Погасить задолженность по членским взносам",
};

} // namespace

void InspectionWriter::write(BulkLoader &loader) const
{
    writeOrders(loader);
    writeChecks(loader);
}

void InspectionWriter::writeOrders(BulkLoader &loader) const
{
    auto order = loader.createStatement(QStringLiteral(
        "insert into ORD (BF, ID, Y, DATE_, START_DATE, STOP_DATE) values (?, ?, ?, ?, ?, ?)"));
    for (const Order &row : m_plan.orders)
        loader.insert(*order, {Funds::businessFieldCode(row.field), row.id, row.date.year(),
                               row.date, row.start, row.stop});
}

void InspectionWriter::writeChecks(BulkLoader &loader) const
{
    auto check = loader.createStatement(QStringLiteral(
        "insert into FIRMCHECK (ORD_ID, ORD_Y, FIRM_ID, BF, N, KIND, DATE_, CHECK_RESULT)"
        " values (?, ?, ?, ?, ?, ?, ?, ?)"));
    auto finding = loader.createStatement(QStringLiteral(
        "insert into CHECKNP (ORD_ID, ORD_Y, N, NP_ID, RESULT, NOTICE)"
        " values (?, ?, ?, ?, ?, ?)"));
    const qint64 directions = qint64(Words::checkDirections().count);
    for (size_t i = 0; i < m_plan.checks.size(); ++i) {
        const Check &row = m_plan.checks[i];
        const Order &order = m_plan.orders[row.order];
        // The stream is forked by the check's index, not by its firm or order.
        DemoRandom random = m_random.fork(i);
        // About a quarter of the acts are faulty; those get one of the fault results, and the rest
        // get the clean text.
        const bool faulty = random.percent(25);
        const QString result = Words::text(faulty ? random.pick(kFaultResults) : kCleanResult);
        // N is written as text, and the same string links the CHECKNP rows to their FIRMCHECK act.
        const QString number = QString::number(row.number);
        loader.insert(*check, {order.id, order.date.year(), m_plan.firms[row.firm].id,
                               Funds::businessFieldCode(order.field), number, row.kind,
                               row.date, result});
        // one to three directions, each once; a faulty act has a finding in the first
        const qint64 count = random.between(1, 3);
        const qint64 first = random.below(directions);
        for (qint64 k = 0; k < count; ++k) {
            const Words::Named &direction =
                Words::checkDirections()[size_t((first + k * 2) % directions)];
            // Only the first direction of a faulty act gets a fault finding and a notice. Every
            // other direction reads "Соответствует" with a null notice.
            const bool fault = faulty && k == 0;
            const QString found = fault ? Words::text(random.pick(kFaultFindings))
                                        : QStringLiteral("Соответствует");
            const QVariant notice = fault ? QVariant(Words::text(random.pick(kNotices)))
                                          : QVariant();
            loader.insert(*finding, {order.id, order.date.year(), number, direction.id, found,
                                     notice});
        }
    }
}

} // namespace DemoData
