/*
 * Computes two derived firm values and the colours of the firm and account grids. The value
 * functions turn empty or invalid input into an empty QVariant, which signOf then treats as zero.
 * The style functions change a style the grid passes in, so each later rule in firmCellStyle
 * overrides the earlier ones.
 */
#include "FirmRules.h"

#include "framework/ColumnColoring.h"
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/ColumnColors.h"

namespace Firms {

namespace {

const QColor navy(0, 0, 128);
const QColor grey(128, 128, 128);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);

// Empty amounts count as 0, so cfDelta subtracts nothing for them.
qint64 wholeOrZero(const QVariant &value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

// Below, at or above zero; an empty value counts as zero.
int signOf(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.metaType() == QMetaType::fromType<Db::Decimal>()) {
        const qint64 units = value.value<Db::Decimal>().units();
        return units < 0 ? -1 : units > 0 ? 1 : 0;
    }
    const qint64 whole = value.toLongLong();
    return whole < 0 ? -1 : whole > 0 ? 1 : 0;
}

} // namespace

QVariant insureDays(const QVariant &insured, const QDate &today)
{
    const QDate date = insured.toDate();
    // Example: insured 29.02.2024 gives 28.02.2025 twelve months on; with today 20.02.2025 the
    // result is 8.
    if (insured.isNull() || !date.isValid())
        return QVariant();
    return QVariant(int(today.daysTo(date.addMonths(12))));
}

QVariant cfDelta(const QVariant &oldCf, const QVariant &vv, const QVariant &odo,
                 const QVariant &vvNr, const QVariant &odoNr)
{
    // OLDCF 1000 with VV 200, ODO empty, VV_NR 300 and ODO_NR 100 gives 400. An OLDCF that is
    // empty, 0 or negative gives an empty value whatever the rest hold.
    const qint64 old = wholeOrZero(oldCf);
    if (old <= 0)
        return QVariant();
    return QVariant(old - wholeOrZero(vv) - wholeOrZero(odo) - wholeOrZero(vvNr)
                    - wholeOrZero(odoNr));
}

void firmCellStyle(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                   Grid::CellStyle &style)
{
    // The common colouring runs first, so every rule below starts from its colours and may
    // override them.
    Framework::ColumnColoring(grid, cell, style);
    const Db::DataSet *firms = grid->dataSet();
    // With no data set, or a cell outside the columns, only the common colouring applies.
    if (!firms || cell.field < 0 || cell.column < 0 || cell.column >= grid->columnCount())
        return;
    const Db::Field &field = firms->field(cell.field);
    if (field.readOnly || field.role == Db::Field::Role::Calculated
        || grid->columns().at(cell.column).readOnly)
        style.foreground = navy;
    // Zero-based rows 0, 2, 4… are lightened, and only where a background has already been set.
    if ((cell.row + 1) % 2 != 0 && style.background.isValid())
        style.background = Ui::Lighter(style.background, 20);
    const int state = firms->fieldIndex(QStringLiteral("STATE"));
    // Grey for a departed firm is overridden below in the balance, insurance-day and fund columns.
    if (state >= 0 && firms->value(cell.row, state).toString() == QStringLiteral("выбывший"))
        style.foreground = grey;
    if (field.name == QLatin1String("BALANS_CHV") || field.name == QLatin1String("INSUREDAYS"))
        style.foreground = signOf(cell.value) < 0 ? red : green;
    // Unlike the balance, a fund value of exactly 0 keeps whatever colour it already had.
    if (field.name == QLatin1String("CFDELTA") && signOf(cell.value) != 0)
        style.foreground = signOf(cell.value) < 0 ? red : green;
}

void paymentCellStyle(const Db::DataSet &payments, const Grid::CellContext &cell,
                      Grid::CellStyle &style)
{
    const int cost = payments.fieldIndex(QStringLiteral("COST"));
    if (cost < 0 || cell.row < 0)
        return;
    // Applied to every cell of the row, so the whole row takes the colour; an amount of 0 or an
    // empty one is green.
    style.foreground = signOf(payments.value(cell.row, cost)) < 0 ? red : green;
}

} // namespace Firms
