#pragma once

#include "framework/TnxChildForm.h"

#include <QDate>

namespace Registers {

// "Персоны": the specialists of the member firms with their posts, their entry in the national
// register of specialists and their qualification dates; persons of departed firms grey,
// overdue assessments red.
class TfrmPerson : public Framework::TnxChildForm
{
    Q_OBJECT

public:
    explicit TfrmPerson(const Framework::WindowContext &context, QWidget *parent = nullptr);

    Db::DataSet *fdsPerson;
    Db::DataSet *fdsFirm;
    Db::DataSet *fdsPost;
    Grid::DBGrid *DBGridEh1;
};

// The persons grid's colours on top of the common colouring: the whole row grey for a
// departed firm, then the next assessment red when it is overdue or unknown.
void personCellStyle(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                     Grid::CellStyle &style, const QDate &today);

} // namespace Registers
