#pragma once

#include "framework/TnxChildForm.h"

class QComboBox;
class QDateEdit;

namespace Registers {

// "Журнал изменений": who changed what in the registers, as the server logged it, newest
// first; chosen by user, data, firm and a span of days. The log is read, never edited.
class TfrmChangeLog : public Framework::TnxChildForm
{
    Q_OBJECT

public:
    explicit TfrmChangeLog(const Framework::WindowContext &context, QWidget *parent = nullptr);

    // Reads the log again with the choices of the bar.
    void readLog();

    Db::DataSet *fdsLog;
    Db::DataSet *fdsUsers;
    Db::DataSet *fdsFirmList;
    Grid::DBGrid *DBGridEh1;
    QComboBox *cbUser;
    QComboBox *cbTable;
    QComboBox *cbFirm;
    QDateEdit *deFrom;
    QDateEdit *deTo;

private:
    QWidget *createFilterBar();
    void fillChoices();
};

} // namespace Registers
