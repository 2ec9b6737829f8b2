#pragma once

#include "framework/TnxChildForm.h"

namespace Registers {

// "Словари": every table the database marks as a dictionary, and the rows of the chosen one
// in a grid whose statements are built from the table's primary key.
class TfrmDicEditor : public Framework::TnxChildForm
{
    Q_OBJECT

public:
    explicit TfrmDicEditor(const Framework::WindowContext &context, QWidget *parent = nullptr);
    TfrmDicEditor(Db::Database &database, Db::Transaction &transaction,
                  QWidget *parent = nullptr);

    Db::DataSet *fdsDicList;
    Db::DataSet *fdsDic;
    Grid::DBGrid *DBGridEh1;
    Grid::DBGrid *DBGridEh2;

    // Shows the dictionary of the list's current row.
    void DataSource1DataChange();

private:
    void buildLayout();
    QString primaryKey(const QString &table) const;
    void showColumns();

    QString m_shown; // the table the values grid shows
};

} // namespace Registers
