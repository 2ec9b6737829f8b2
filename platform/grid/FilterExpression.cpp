/*
 * Parses a filter cell's text once into an operation, a comparison and a typed operand, then tests
 * each cell value against it. Number and date columns first try an optional operator followed by a
 * number or date; when that fails, the whole text falls back to case-blind matching on what the
 * grid shows. matches() either compares the display text or orders the raw value against the
 * operand.
 */
#include "FilterExpression.h"

#include <cmath>

namespace Grid {

namespace {

bool isDateKind(Db::FieldKind kind)
{
    return kind == Db::FieldKind::Date || kind == Db::FieldKind::Timestamp;
}

QDate parseDate(const QString &text)
{
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy"}) {
        QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid()) {
            // QDate reads two-digit years as 19xx; those before 1950 move a century on, so
            // "5.3.49" gives 2049 while "5.3.50" stays 1950.
            if (date.year() < 1950 && QLatin1String(format).endsWith(QLatin1String("yy"))
                && !QLatin1String(format).endsWith(QLatin1String("yyyy")))
                date = date.addYears(100);
            return date;
        }
    }
    return {};
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool FilterExpression::parseOperator(QString &text, Compare &compare)
{
    static const struct
    {
        const char *sign;
        Compare compare;
    } operators[] = {{"<>", Compare::NotEqual}, {">=", Compare::GreaterEqual},
                     {"<=", Compare::LessEqual}, {">", Compare::Greater},
                     {"<", Compare::Less},       {"=", Compare::Equal}};
    for (const auto &op : operators) {
        if (text.startsWith(QLatin1String(op.sign))) {
            compare = op.compare;
            text = text.mid(qsizetype(qstrlen(op.sign))).trimmed();
            return true;
        }
    }
    // Without a sign the comparison is Equal, so "100" and "=100" mean the same.
    compare = Compare::Equal;
    return false;
}

FilterExpression FilterExpression::parse(const QString &text, Db::FieldKind kind)
{
    FilterExpression result;
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return result;
    if (Db::isNumberKind(kind) || isDateKind(kind)) {
        parseOperator(rest, result.m_compare);
        if (isDateKind(kind)) {
            result.m_date = parseDate(rest);
            result.m_operand = Operand::Date;
            result.m_op = result.m_date.isValid() ? Op::Compare : Op::None;
        } else if (kind == Db::FieldKind::Float) {
            bool ok = false;
            // A decimal comma is turned into a dot, so "1,5" parses as 1.5.
            const QString dotted = QString(rest).replace(QLatin1Char(','), QLatin1Char('.'));
            result.m_real = dotted.toDouble(&ok);
            result.m_operand = Operand::Real;
            result.m_op = ok ? Op::Compare : Op::None;
        } else if (const auto number = Db::Decimal::parse(rest, 6)) {
            result.m_number = *number;
            result.m_op = Op::Compare;
        }
        if (result.m_op == Op::Compare)
            return result;
        // No number or date: text matching reuses the original text, operator included, so ">abc"
        // looks for ">abc".
        rest = text.trimmed();
    }
    // A lone "=" has nothing after it and is searched for as text.
    if (rest.startsWith(QLatin1Char('=')) && rest.size() > 1) {
        result.m_op = Op::Equal;
        result.m_text = rest.mid(1);
    } else {
        result.m_op = Op::Contains;
        result.m_text = rest;
    }
    return result;
}

int FilterExpression::orderOf(const QVariant &value, bool &ok) const
{
    // NULL or invalid values never satisfy a comparison; matches() turns ok false into no match.
    ok = value.isValid() && !value.isNull();
    if (!ok)
        return 0;
    switch (m_operand) {
    case Operand::Date: {
        // Timestamps compare by their date part only.
        const QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                  : value.toDate();
        return threeWay(date, m_date);
    }
    case Operand::Real:
        return threeWay(value.toDouble(), m_real);
    case Operand::Number:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return threeWay(value.value<Db::Decimal>(), m_number);
    // A double cell against an exact operand compares in floating point, the operand's units
    // divided by ten to its scale, for example 12345 at scale 2 as 123.45.
    if (value.typeId() == QMetaType::Double)
        return threeWay(value.toDouble(),
                        double(m_number.units()) / std::pow(10, m_number.scale()));
    return threeWay(Db::Decimal::fromInteger(value.toLongLong()), m_number);
}

bool FilterExpression::compare(int order) const
{
    switch (m_compare) {
    case Compare::Equal:
        return order == 0;
    case Compare::NotEqual:
        return order != 0;
    case Compare::Less:
        return order < 0;
    case Compare::LessEqual:
        return order <= 0;
    case Compare::Greater:
        return order > 0;
    case Compare::GreaterEqual:
        return order >= 0;
    }
    return false;
}

bool FilterExpression::matches(const QVariant &value, const QString &displayText) const
{
    switch (m_op) {
    case Op::None:
        // An empty filter lets every row through.
        return true;
    case Op::Contains:
        return displayText.contains(m_text, Qt::CaseInsensitive);
    case Op::Equal:
        return displayText.compare(m_text, Qt::CaseInsensitive) == 0;
    case Op::Compare: {
        bool ok = false;
        const int order = orderOf(value, ok);
        return ok && compare(order);
    }
    }
    return true;
}

} // namespace Grid
