// The grid's filter row: the text typed into a filter cell of a column of any kind, parsed
// and matched against values of that kind (and of the wrong kinds a column may still hold).
#include "FuzzDriver.h"

#include "platform/db/Decimal.h"
#include "platform/grid/FilterExpression.h"

#include <QDateTime>

#include <limits>

namespace {

const QVariantList &values()
{
    static const QVariantList list = {
        QVariant(), QVariant(0), QVariant(-1), QVariant(std::numeric_limits<qint64>::max()),
        QVariant(std::numeric_limits<qint64>::min()), QVariant(1.5), QVariant(-1e300),
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant::fromValue(Db::Decimal(123450, 2)),
        QVariant::fromValue(Db::Decimal(std::numeric_limits<qint64>::min(), 18)),
        QVariant::fromValue(Db::Decimal(std::numeric_limits<qint64>::max(), 0)),
        QVariant(QDate(2024, 2, 29)), QVariant(QDate()),
        QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59))), QVariant(QStringLiteral("ООО «Ромашка»")),
        QVariant(true), QVariant(QByteArray("\xff\x00", 2)),
    };
    return list;
}

bool run(const QByteArray &input)
{
    if (input.isEmpty())
        return false;
    // the first byte picks the column's kind
    const auto kind = Db::FieldKind(uchar(input.at(0)) % (int(Db::FieldKind::Null) + 1));
    const QString text = QString::fromUtf8(input.mid(1));
    const Grid::FilterExpression expression = Grid::FilterExpression::parse(text, kind);
    for (const QVariant &value : values())
        expression.matches(value, value.toString());
    return !expression.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("gridfilter");
    target.seeds = {QStringLiteral("tests/fuzz/corpus/gridfilter")};
    target.dictionary = {"<>", ">=", "<=", ">", "<", "=", ",", ".", "-", "+", " ", "e", "E",
                         "e-", "29.02.2024", "1.1.24", "31.12.49", "00.00.00", "1 234,50",
                         "0,005", "123456789012.123456", "ромашка", "ООО"};
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
