/*
 * Lays out numbers and dates for display from picture strings. formatNumber picks the positive,
 * negative or zero section of a picture. layOut splits that section into tokens, rounds the value
 * through roundedDigits, then pads, groups and places the digits over the placeholders.
 * formatDateTime reads the picture in runs of one letter. The short month names are a mutable
 * static shared by the whole process and replaced through setShortMonthNames; this code does no
 * locking.
 */
#include "DisplayFormat.h"

#include <QList>

namespace Db::DisplayFormat {

namespace {

// Non-const so that setShortMonthNames can replace the list in place.
QStringList &monthNames()
{
    static QStringList names{
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
        QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    return names;
}

const QStringList &longMonthNames()
{
    static const QStringList names{
        QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
        QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"),
        QStringLiteral("Июль"), QStringLiteral("Август"), QStringLiteral("Сентябрь"),
        QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
    return names;
}

// Splits a picture into its ";" sections, quotes respected.
QStringList sections(const QString &picture)
{
    // A ";" inside quotes does not split, and the quote characters stay in the section so that
    // tokens() can see them. For example "0;'a;b'" gives "0" and "'a;b'", and a trailing ";" gives
    // an empty last section.
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            result.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    result.append(current);
    return result;
}

struct Token
{
    enum Kind { Zero, Hash, Point, Literal } kind;
    QString text; // for literals
};

// Any "," only sets *grouping and adds no token. Quoted text becomes a single literal without its
// quotes, and an unclosed quote runs to the end of the section.
QList<Token> tokens(const QString &section, bool *grouping)
{
    QList<Token> result;
    *grouping = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            result.append(Token{Token::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0')) {
            result.append(Token{Token::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            result.append(Token{Token::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            result.append(Token{Token::Point, {}});
        } else if (c == QLatin1Char(',')) {
            *grouping = true;
        } else {
            result.append(Token{Token::Literal, QString(c)});
        }
    }
    return result;
}

// Rounds |value| to `decimals` fraction digits, half away from zero; returns the digits of
// the whole part and of the fraction.
void roundedDigits(const Decimal &value, int decimals, QString *whole, QString *fraction)
{
    // Negating in unsigned arithmetic keeps the magnitude of the most negative qint64
    // representable.
    const quint64 magnitude = value.units() < 0 ? quint64(0) - quint64(value.units())
                                                : quint64(value.units());
    // Padding to scale+1 digits leaves at least one whole digit: 5 units at scale 2 becomes "005".
    QString digits = QString::number(magnitude).rightJustified(value.scale() + 1, QLatin1Char('0'));
    if (value.scale() > decimals) {
        const int cut = value.scale() - decimals;
        // The first dropped digit decides the rounding. Example: 0.995 to 2 decimals gives "0995";
        // cut is 1 and the dropped digit is '5', so the rest "099" carries to "100". That yields
        // whole "1" and fraction "00".
        const bool up = digits.at(digits.size() - cut) >= QLatin1Char('5');
        digits.chop(cut);
        if (up) {
            int i = int(digits.size()) - 1;
            while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            }
            // When every kept digit was 9, the carry adds a new leading digit, so "99" becomes
            // "100".
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
            else
                digits[i] = QChar(digits.at(i).unicode() + 1);
        }
    } else {
        // With fewer stored fraction digits than wanted, zeros are appended: 1.5 at 3 decimals
        // gives "1500".
        digits.append(QString(decimals - value.scale(), QLatin1Char('0')));
    }
    *fraction = digits.right(decimals);
    *whole = digits.left(digits.size() - decimals);
    // Strips leading zeros from the whole part but keeps one, so "0" survives.
    while (whole->size() > 1 && whole->startsWith(QLatin1Char('0')))
        whole->remove(0, 1);
}

// `negative` only decides whether a "-" is prefixed; the digits come from the magnitude.
QString layOut(const Decimal &value, const QString &section, bool negative)
{
    bool grouping = false;
    const QList<Token> list = tokens(section, &grouping);
    qsizetype point = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].kind == Token::Point) {
            point = i;
            break;
        }
    }
    const QList<Token> integral = point < 0 ? list : list.mid(0, point);
    const QList<Token> fractional = point < 0 ? QList<Token>() : list.mid(point + 1);
    // `decimals` counts every fraction placeholder, and `requiredDecimals` is the position of the
    // last "0". With ".0#" they are 2 and 1, so 1.50 shows fraction "5" and 1.00 shows "0".
    int decimals = 0;
    int requiredDecimals = 0;
    for (const Token &t : fractional) {
        if (t.kind == Token::Zero || t.kind == Token::Hash) {
            ++decimals;
            if (t.kind == Token::Zero)
                requiredDecimals = decimals;
        }
    }
    QString whole;
    QString fraction;
    roundedDigits(value, decimals, &whole, &fraction);
    while (fraction.size() > requiredDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Placeholders from the first "0" onward set the minimum whole digits: "##0" needs 1 and "#0#"
    // needs 2.
    int minimumWhole = 0;
    bool seenZero = false;
    for (const Token &t : integral) {
        if (t.kind == Token::Zero)
            seenZero = true;
        if (seenZero && (t.kind == Token::Zero || t.kind == Token::Hash))
            ++minimumWhole;
    }
    // A zero whole part with no required digit is dropped, so 0.5 with "#.00" gives ",50".
    if (whole == QLatin1String("0") && minimumWhole == 0)
        whole.clear();
    whole = whole.rightJustified(minimumWhole, QLatin1Char('0'));
    if (grouping) {
        // Inserts a space every three digits from the right, so "1234567" becomes "1 234 567". The
        // spaces then count as characters in the placement below.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(' '));
    }

    // place the whole digits right to left over the placeholders; the first placeholder
    // takes whatever digits remain, a literal shows only with digits on its left
    QString result;
    qsizetype remaining = whole.size();
    qsizetype placeholders = 0;
    for (const Token &t : integral) {
        if (t.kind == Token::Zero || t.kind == Token::Hash)
            ++placeholders;
    }
    qsizetype firstPlaceholder = -1;
    for (qsizetype i = 0; i < integral.size(); ++i) {
        if (integral[i].kind != Token::Literal) {
            firstPlaceholder = i;
            break;
        }
    }
    QStringList pieces(integral.size());
    // Goes right to left. Each placeholder takes one character, and the leftmost one takes
    // everything still left. With "#0" and whole "1 234", the "0" takes "4" and the "#" takes "1
    // 23".
    for (qsizetype i = integral.size() - 1; i >= 0; --i) {
        const Token &t = integral[i];
        if (t.kind == Token::Literal) {
            // A literal shows when it stands before the first placeholder, when there are no
            // placeholders, or when characters are still left to place on its left.
            if (i < firstPlaceholder || firstPlaceholder < 0 || remaining > 0)
                pieces[i] = t.text;
            continue;
        }
        --placeholders;
        if (remaining <= 0)
            continue;
        if (placeholders == 0) {
            pieces[i] = whole.left(remaining);
            remaining = 0;
        } else {
            pieces[i] = whole.mid(remaining - 1, 1);
            --remaining;
        }
    }
    result = pieces.join(QString());
    // The "," separator appears only when fraction digits remain after trimming; literals in the
    // fraction part show either way.
    if (!fraction.isEmpty()) {
        result += QLatin1Char(',');
        qsizetype used = 0;
        for (const Token &t : fractional) {
            if (t.kind == Token::Literal)
                result += t.text;
            else if (used < fraction.size())
                result += fraction.at(used++);
        }
    } else {
        for (const Token &t : fractional) {
            if (t.kind == Token::Literal)
                result += t.text;
        }
    }
    if (negative && !result.isEmpty())
        result.prepend(QLatin1Char('-'));
    return result;
}

} // namespace

QString formatNumber(const Decimal &value, const QString &picture)
{
    // An empty picture gives the plain toString() form with "," as the separator.
    if (picture.isEmpty())
        return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    const QStringList parts = sections(picture);
    const bool negative = value.units() < 0;
    // The zero section applies only to an exact zero. The negative section is laid out without an
    // added sign, so any sign must come from its own literals.
    if (value.units() == 0 && parts.size() >= 3 && !parts[2].isEmpty())
        return layOut(value, parts[2], false);
    if (negative && parts.size() >= 2 && !parts[1].isEmpty())
        return layOut(value, parts[1], false);
    QString text = layOut(value, parts[0], negative);
    // a value that rounds to zero shows no sign
    if (negative && text.count(QLatin1Char('-')) == 1) {
        bool allZero = true;
        for (const QChar c : text) {
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        }
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

// Letters are matched case-insensitively in runs of the same letter, and "m" is always the month
// (minutes use "n"). Quoted text is copied without its quotes, and any other character is copied
// as it is. An unclosed quote copies the rest of the picture.
QString formatDateTime(const QDateTime &value, const QString &picture)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString result;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < picture.size() && picture.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < picture.size()) {
        const QChar c = picture.at(i).toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = picture.indexOf(picture.at(i), i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            result += picture.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const qsizetype n = (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')
                             || c == QLatin1Char('h') || c == QLatin1Char('n')
                             || c == QLatin1Char('s'))
                                ? run(c)
                                : 0;
        if (n == 0) {
            result += picture.at(i++);
            continue;
        }
        i += n;
        // Longer runs fall into the widest form: "ddd" pads like "dd", "yyy" gives four digits and
        // "mmmmm" gives the long month name. A day of 5 shows as "05" for "dd" and "5" for "d".
        if (c == QLatin1Char('d'))
            result += n >= 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'))
                             : QString::number(date.day());
        else if (c == QLatin1Char('m') && n >= 4)
            result += longMonthNames().value(date.month() - 1);
        else if (c == QLatin1Char('m') && n == 3)
            result += monthNames().value(date.month() - 1);
        else if (c == QLatin1Char('m'))
            result += n == 2 ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
                             : QString::number(date.month());
        else if (c == QLatin1Char('y'))
            result += n <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                             : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        else {
            const int part = c == QLatin1Char('h') ? time.hour()
                             : c == QLatin1Char('n') ? time.minute()
                                                     : time.second();
            result += n >= 2 ? QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'))
                             : QString::number(part);
        }
    }
    return result;
}

void setShortMonthNames(const QStringList &names)
{
    // A list of any length other than 12 is ignored without notice, so "mmm" always has a name for
    // each month.
    if (names.size() == 12)
        monthNames() = names;
}

QStringList shortMonthNames()
{
    return monthNames();
}

} // namespace Db::DisplayFormat
