/*
 * Builds an ExportTable from a dataset. It fetches every row, records each column's title, kind
 * and display picture, then gathers a value and its shown text for each cell. Look-up columns
 * translate stored keys into their picked names.
 */
#include "ExportTable.h"

#include "platform/db/DataSet.h"

namespace Grid {

namespace {

QString cellText(const Db::Field &field, const ExportColumn &column, const QVariant &value)
{
    const QString text = field.displayText(value);
    // Key and pick lists are used only when they are of equal length; otherwise, or when the key
    // is not found, the field's display text stands.
    if (column.keyList.isEmpty() || column.keyList.size() != column.pickList.size())
        return text;
    const qsizetype key = column.keyList.indexOf(field.editText(value));
    return key >= 0 ? column.pickList[key] : text;
}

} // namespace

ExportTable ExportTable::fromDataSet(Db::DataSet &dataSet, const QList<ExportColumn> &columns)
{
    ExportTable table;
    dataSet.fetchAll();
    for (const ExportColumn &column : columns) {
        table.titles.append(column.title);
        const Db::Field &field = dataSet.field(column.field);
        table.kinds.append(field.kind);
        // Currency fields with no picture of their own get a grouped two-decimal picture.
        table.displayFormats.append(field.currency && field.displayFormat.isEmpty()
                                        ? QStringLiteral("#,##0.00") : field.displayFormat);
    }
    table.rows.reserve(dataSet.rowCount());
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        QList<Cell> cells;
        cells.reserve(columns.size());
        for (const ExportColumn &column : columns) {
            const Db::Field &field = dataSet.field(column.field);
            // a document is exported as its text, without reading it
            const bool asText = !column.keyList.isEmpty() || field.ownDisplayText
                                || field.kind == Db::FieldKind::Blob;
            const QVariant value = field.kind == Db::FieldKind::Blob
                                       ? dataSet.peekValue(row, column.field)
                                       : dataSet.value(row, column.field);
            QString text = cellText(field, column, value);
            cells.append({asText ? QVariant(text) : value, std::move(text)});
        }
        table.rows.append(std::move(cells));
    }
    return table;
}

} // namespace Grid
