/*
 * Reads the business field abbreviations in a single query through the grid's own database and
 * transaction. It then sets the same list as the column's pick list and key list. An unreadable
 * table and an empty table both leave the column as it was.
 */
#include "BusinessFields.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/grid/DBGrid.h"

#include <QLoggingCategory>

namespace Registers {

void offerBusinessFields(Grid::DBGrid *grid, const QString &field)
{
    const int column = grid->columnIndex(field);
    Db::DataSet *dataSet = grid->dataSet();
    if (column < 0 || !dataSet)
        return;
    QStringList codes;
    try {
        Db::Query query(dataSet->database(), dataSet->transaction());
        query.setSql(QStringLiteral("select abbreviation from business_field order by 1"));
        query.execute();
        while (query.next())
            codes.append(query.value(0).toString());
        query.close();
    } catch (const Db::Error &error) {
        // The failure is only logged; the user can still edit the column freely.
        qWarning("the business fields were not read: %s", error.what());
        return;
    }
    if (codes.isEmpty())
        return;
    // The same list is used for choices and keys, so the code shown is also the code stored.
    grid->setPickList(column, codes);
    grid->setKeyList(column, codes);
}

} // namespace Registers
