#pragma once

#include "ReportTemplate.h"

#include "platform/db/Query.h"

#include <QList>
#include <QVariant>

#include <functional>

namespace Db {
class Transaction;
}

namespace Rpt {

// The rows of one report dataset, read whole when the dataset is opened, with a current row
// that the bands move. Values are as platform/db gives them: money is a Db::Decimal, NULL a
// null QVariant.
class DataSource
{
public:
    // Gives the value of a statement parameter by name; an invalid result leaves it NULL.
    using ParameterValue = std::function<QVariant(const QString &name)>;

    explicit DataSource(const DataSetDefinition &definition) : m_definition(definition) {}

    const QString &name() const { return m_definition.name; }
    const DataSetDefinition &definition() const { return m_definition; }

    // Runs the statement in `transaction` and reads every row; the first row becomes
    // current. Throws ReportError naming the dataset and its template line.
    void open(Db::Transaction &transaction, const ParameterValue &parameterValue);
    bool isOpen() const { return m_open; }

    int rowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    const QList<Db::ColumnInfo> &columns() const { return m_columns; }
    int fieldIndex(const QString &name) const; // case-blind, -1 if none
    // The current row's value; NULL when there is no current row.
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    // The value of any row; NULL outside the rows.
    QVariant valueAt(int row, int field) const;

private:
    DataSetDefinition m_definition;
    QList<Db::ColumnInfo> m_columns;
    QList<QVariantList> m_rows;
    int m_current = -1;
    bool m_open = false;
};

} // namespace Rpt
