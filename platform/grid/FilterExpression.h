#pragma once

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Grid {

// What a filter cell of the grid asks of one column, parsed once per keystroke.
//
// Text columns: the typed text anywhere in the value, case-blind; "=text" the whole value.
// Number and date columns: "100", "=100", "<>100", ">100", ">=100", "<5", "<=5"; money with
// "," or "."; dates as "dd.mm.yyyy". Text that is no number or date matches the shown text
// as for text columns. NULL matches only "contains" of an empty text.
class FilterExpression
{
public:
    FilterExpression() = default;
    static FilterExpression parse(const QString &text, Db::FieldKind kind);

    bool isEmpty() const { return m_op == Op::None; }
    // `displayText` is only read for text matching; pass what the grid shows.
    bool matches(const QVariant &value, const QString &displayText) const;
    bool needsDisplayText() const { return m_op == Op::Contains || m_op == Op::Equal; }

private:
    enum class Op { None, Contains, Equal, Compare };
    enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    enum class Operand { Number, Real, Date };

    static bool parseOperator(QString &text, Compare &compare);
    bool compare(int order) const;
    int orderOf(const QVariant &value, bool &ok) const;

    Op m_op = Op::None;
    Compare m_compare = Compare::Equal;
    Operand m_operand = Operand::Number;
    QString m_text;
    Db::Decimal m_number;
    double m_real = 0;
    QDate m_date;
};

} // namespace Grid
