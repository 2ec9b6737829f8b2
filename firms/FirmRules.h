#pragma once

#include <QDate>
#include <QVariant>

#include <optional>

namespace Db {
class DataSet;
}

namespace Grid {
class DBGrid;
struct CellContext;
struct CellStyle;
}

namespace Firms {

// Days from `today` to the day twelve months after `insured` (a day the later month lacks
// becomes its last day): 0 on that day, negative once it has passed. Empty without a date.
QVariant insureDays(const QVariant &insured, const QDate &today);

// The compensation fund not yet distributed: OLDCF - VV - ODO - VV_NR - ODO_NR with empty
// amounts as 0, when OLDCF is above 0; empty otherwise.
QVariant cfDelta(const QVariant &oldCf, const QVariant &vv, const QVariant &odo,
                 const QVariant &vvNr, const QVariant &odoNr);

// The firm grid's colours, on top of the common colouring: navy text in columns that cannot
// be edited, odd rows lightened, departed firms grey, the balance and the insurance days red
// below 0 and green otherwise, and the not distributed fund red below 0, green above.
void firmCellStyle(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                   Grid::CellStyle &style);

// The account grid's colours: the whole row red when its amount is below 0, green otherwise.
void paymentCellStyle(const Db::DataSet &payments, const Grid::CellContext &cell,
                      Grid::CellStyle &style);

} // namespace Firms
