#pragma once

#include "framework/TnxChildForm.h"

namespace Registers {

// "Протоколы": the protocols of the governing bodies and, under each, its decisions on firms.
class TfrmProtocol : public Framework::TnxChildForm
{
    Q_OBJECT

public:
    explicit TfrmProtocol(const Framework::WindowContext &context, QWidget *parent = nullptr);
    TfrmProtocol(Db::Database &database, Db::Transaction &transaction,
                 QWidget *parent = nullptr);

    Db::DataSet *fdsFirm;
    Db::DataSet *fdsDec;
    Db::DataSet *fdsPKind;
    Db::DataSet *fdsProtocol;
    Db::DataSet *pFIBDataSet1;
    Grid::DBGrid *DBGridEh1;
    Grid::DBGrid *DBGridEh2;
};

} // namespace Registers
