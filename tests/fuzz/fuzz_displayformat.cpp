// Display formats: a value of any kind typed into a field with a random display and edit
// format, shown back; numbers and dates laid out by a random picture; report values by a
// placeholder's format.
#include "FuzzDriver.h"

#include "platform/db/Decimal.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/ValueText.h"

#include <QDateTime>

#include <limits>

namespace {

const QList<Db::Decimal> &numbers()
{
    // Fixed numbers formatted with each input's picture, including the qint64 limits at two
    // scales, so extreme values are exercised whatever text was typed.
    static const QList<Db::Decimal> list = {
        Db::Decimal(0, 0), Db::Decimal(-1, 2), Db::Decimal(123456789, 2), Db::Decimal(5, 1),
        Db::Decimal(-5, 1), Db::Decimal(std::numeric_limits<qint64>::max(), 0),
        Db::Decimal(std::numeric_limits<qint64>::min(), 0),
        Db::Decimal(std::numeric_limits<qint64>::max(), 18),
        Db::Decimal(std::numeric_limits<qint64>::min(), 18), Db::Decimal(999999999999999999, 4),
    };
    return list;
}

const QList<QDateTime> &moments()
{
    // Fixed moments that include years 1 and 9999, a negative year, an invalid QDateTime and a
    // date with a null time.
    static const QList<QDateTime> list = {
        QDateTime(QDate(2024, 1, 5), QTime(9, 7, 3)), QDateTime(QDate(1, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0)), QDateTime(),
        QDateTime(QDate(2024, 2, 29), QTime()),
    };
    return list;
}

bool run(const QByteArray &input)
{
    // The first two bytes choose the field kind and scale, so shorter inputs are refused.
    if (input.size() < 2)
        return false;
    // After those two bytes, the first line feed separates the picture from the typed text; for
    // example, "\x03\x02#.##\n1,5" gives the picture "#.##" and the text "1,5".
    const QList<QByteArray> parts = Fuzz::fields(input.mid(2), 2);
    const QString picture = QString::fromUtf8(parts.at(0));
    const QString typed = QString::fromUtf8(parts.at(1));
    Db::Field field;
    field.name = QStringLiteral("F");
    // The byte modulo one more than Null's value, so every byte maps to a kind from the first one
    // up to Null.
    field.kind = Db::FieldKind(uchar(input.at(0)) % (int(Db::FieldKind::Null) + 1));
    // The scale always falls in 0..18.
    field.scale = uchar(input.at(1)) % 19;
    field.size = 50;
    field.displayFormat = picture;
    field.editFormat = picture;
    QVariant value;
    bool accepted = true;
    // Only fromText decides acceptance; the later calls run only to look for crashes, and their
    // results are discarded.
    try {
        value = field.fromText(typed);
    } catch (const Db::Error &) {
        accepted = false;
    }
    // Runs even when fromText threw, then with an empty QVariant.
    field.displayText(value);
    field.editText(value);
    field.formattedText(value);
    try {
        // Its Db::Error is swallowed, so a failed conversion does not refuse the input.
        field.convert(QVariant(typed));
    } catch (const Db::Error &) {
    }
    Rpt::ValueText::format(value, picture);
    if (const std::optional<Db::Decimal> number = Db::Decimal::parse(typed, field.scale))
        Db::DisplayFormat::formatNumber(*number, picture);
    for (const Db::Decimal &number : numbers()) {
        Db::DisplayFormat::formatNumber(number, picture);
        Rpt::ValueText::format(QVariant::fromValue(number), picture);
    }
    for (const QDateTime &moment : moments()) {
        Db::DisplayFormat::formatDateTime(moment, picture);
        Rpt::ValueText::format(moment, picture);
        Rpt::ValueText::format(moment.date(), picture);
    }
    // NaN and a huge negative double push the picture through values no typed text is sure to
    // reach.
    Rpt::ValueText::format(std::numeric_limits<double>::quiet_NaN(), picture);
    Rpt::ValueText::format(-1e300, picture);
    return accepted;
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("displayformat");
    target.seeds = {QStringLiteral("tests/fuzz/corpus/displayformat")};
    // Tokens for number and date pictures, along with sample typed values, that mutations insert
    // or write over chunks.
    target.dictionary = {"0", "#", ".", ",", ";", "'", "\"", " ", "#,##0.00", "0.##",
                         "### ### ###.", "0;(0);ноль", "d", "dd", "m", "mm", "mmm", "mmmm",
                         "yy", "yyyy", "h", "hh", "n", "nn", "s", "ss", "'г.'", "E+", "%",
                         "1 234,50", "-0,005", "05.01.24", "31.12.9999", "да", "нет"};
    target.run = run;
    target.maxLength = 4096; // pictures are short; long ones only slow the loop down
    return Fuzz::main(argc, argv, target);
}
