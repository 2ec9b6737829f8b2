#pragma once

#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Db {
class DataSet;
}

namespace Grid {

// A column of an export: its title and where its cells come from.
struct ExportColumn
{
    QString title;
    int field = -1;
    QStringList pickList; // with keyList: shown instead of the stored key
    QStringList keyList;
};

// What an export writer writes: titles and rows of cells, each with its value (for the
// typed formats) and its shown text. Widget-free.
struct ExportTable
{
    struct Cell
    {
        QVariant value;
        QString text;
    };

    QStringList titles;
    QList<Db::FieldKind> kinds;
    QStringList displayFormats; // each column's display picture, empty where it has none
    QList<QList<Cell>> rows;

    // Every row of the dataset (fetched all) in its current order, one cell per column.
    static ExportTable fromDataSet(Db::DataSet &dataSet, const QList<ExportColumn> &columns);
};

} // namespace Grid
