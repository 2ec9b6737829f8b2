/*
 * Runs a dataset's statement once and keeps all of its rows in memory as lists of QVariants, with
 * a current-row cursor that the bands move. Columns and rows come only from open; before it runs,
 * fieldIndex finds nothing and every value is NULL.
 */
#include "DataSource.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include "platform/db/Error.h"
#include "platform/db/Transaction.h"

namespace Rpt {

void DataSource::open(Db::Transaction &transaction, const ParameterValue &parameterValue)
{
    // Cleared before the query runs, so a failed open leaves no rows and no current row.
    m_rows.clear();
    m_current = -1;
    try {
        Db::Query query(transaction);
        query.setSql(m_definition.sql);
        query.prepare();
        // Each parameter that the prepared statement names is asked of parameterValue.
        for (const QString &parameter : query.parameterNames())
            query.setParameter(parameter, parameterValue(parameter));
        query.execute();
        m_columns = query.columns();
        while (query.next()) {
            QVariantList row;
            row.reserve(query.columnCount());
            for (int i = 0; i < query.columnCount(); ++i)
                row.append(query.value(i));
            m_rows.append(row);
        }
    } catch (const Db::Error &error) {
        // The server's own message is preferred; userText is the fallback when the server gives
        // none.
        const QString text = error.serverMessage().isEmpty() ? error.userText()
                                                             : error.serverMessage();
        throw ReportError(Texts::dataSetError().arg(
                              name(), QString::number(m_definition.line), text),
                          m_definition.line);
    }
    m_open = true;
    // An empty result has no current row, so value gives NULL.
    m_current = m_rows.isEmpty() ? -1 : 0;
}

int DataSource::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // With duplicate aliases, the first column wins.
        if (m_columns.at(i).alias.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant DataSource::value(int field) const
{
    if (m_current < 0 || m_current >= m_rows.size() || field < 0)
        return QVariant();
    // A field past the row's end gives a null QVariant through QList::value.
    return m_rows.at(m_current).value(field);
}

QVariant DataSource::valueAt(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0)
        return QVariant();
    return m_rows.at(row).value(field);
}

QVariant DataSource::value(const QString &field) const
{
    return value(fieldIndex(field));
}

} // namespace Rpt
