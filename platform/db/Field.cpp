/*
 * Turns a dataset field's values into text for display and editing, and reads typed text or
 * foreign values back into the field's kind. displayText prefers the field's own text function
 * over formattedText. editText formats numbers with editFormat and dates with a fixed pattern, and
 * hands every other kind to formattedText. fromText parses input and throws a Conversion error
 * named through messageLabel. convert passes values of the field's own type through and sends the
 * rest into fromText. apply lays a window's FieldDeclaration over the settings the statement's
 * description gave.
 */
#include "Field.h"

#include "DbTexts.h"
#include "Decimal.h"
#include "DisplayFormat.h"
#include "Error.h"

#include <climits>

namespace Db {

namespace {

// Builds the Conversion error that every fromText failure throws, carrying the field's message
// label and a text saying what did not fit.
Error fieldError(const Field &field, const QString &what)
{
    return Error(ErrorKind::Conversion, Texts::badFieldValue().arg(field.messageLabel(), what));
}

// A Decimal is rendered by its own toString and any other value by QVariant's, so the decimal
// point stays '.' here; callers that show the result swap it for ','.
QString plainNumber(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

// A value that is already a Decimal keeps its own scale. Anything else is read as a whole number
// and rescaled to the field's scale; when rescaled gives no value, that number is kept at scale 0.
Decimal asDecimal(const QVariant &value, int scale)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return Decimal(value.toLongLong(), 0).rescaled(scale).value_or(Decimal(value.toLongLong(), 0));
}

QDate parseDate(const QString &text)
{
    // Formats are tried in order and the first valid parse wins, so four-digit years come before
    // two-digit ones and the ISO form comes last.
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy", "yyyy-MM-dd"}) {
        QDate date = QDate::fromString(text, QString::fromLatin1(format));
        if (date.isValid()) {
            // Only the two-digit formats end in ".yy". A parsed year below 1950 is moved a century
            // on, so 1924 becomes 2024 while 1975 stays.
            if (QString::fromLatin1(format).endsWith(QLatin1String(".yy")))
                date = date.addYears(date.year() < 1950 ? 100 : 0);
            return date;
        }
    }
    return {};
}

} // namespace

// Each '|'-separated level is cut before its first "- " unless that starts the level, then
// trimmed, and the levels are joined: "Address|City - as in passport" gives "Address, City".
QString Field::messageLabel() const
{
    QStringList parts = displayLabel().split(QLatin1Char('|'));
    for (QString &part : parts) {
        const qsizetype hint = part.indexOf(QLatin1String("- "));
        if (hint > 0)
            part = part.left(hint);
        part = part.trimmed();
    }
    return parts.join(QLatin1String(", "));
}

// SmallInt, Integer, BigInt, Numeric and Float are numbers; every other kind gives false.
bool isNumberKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt:
    case FieldKind::Numeric:
    case FieldKind::Float:
        return true;
    default:
        return false;
    }
}

bool Field::isNumber() const
{
    return isNumberKind(kind);
}

QString Field::displayText(const QVariant &value) const
{
    // The own text function also receives NULL and invalid values, which formattedText would turn
    // into an empty string.
    return ownDisplayText ? ownDisplayText(value) : formattedText(value);
}

QString Field::formattedText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt:
    case FieldKind::Numeric:
        // displayFormat wins over currency, which formats with grouping and two decimals. Without
        // either, the plain number text gets a decimal comma, so "12.50" shows as "12,50".
        if (!displayFormat.isEmpty())
            return DisplayFormat::formatNumber(asDecimal(value, scale), displayFormat);
        if (currency)
            return DisplayFormat::formatNumber(asDecimal(value, scale), QStringLiteral("#,##0.00"));
        return plainNumber(value).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldKind::Float:
        // Up to 15 significant digits, so 0.1 shows as "0,1" rather than a long binary expansion.
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldKind::Date:
        // Date and Timestamp patterns go to DisplayFormat, not to Qt; the default is used only
        // when displayFormat is empty.
        return DisplayFormat::formatDateTime(value.toDate().startOfDay(),
                                             displayFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy")
                                                                     : displayFormat);
    case FieldKind::Timestamp:
        return DisplayFormat::formatDateTime(value.toDateTime(),
                                             displayFormat.isEmpty()
                                                 ? QStringLiteral("dd.mm.yyyy hh:nn:ss")
                                                 : displayFormat);
    case FieldKind::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldKind::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Blob:
        return QString();
    default:
        return value.toString();
    }
}

QString Field::editText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Float is left to formattedText. Other numbers use editFormat only, so displayFormat and
    // currency grouping never reach the editor. Dates get a fixed pattern whatever displayFormat
    // says.
    if (isNumber() && kind != FieldKind::Float) {
        if (!editFormat.isEmpty())
            return DisplayFormat::formatNumber(asDecimal(value, scale), editFormat);
        return plainNumber(value).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (kind == FieldKind::Date)
        return DisplayFormat::formatDateTime(value.toDate().startOfDay(), QStringLiteral("dd.mm.yyyy"));
    return formattedText(value);
}

QVariant Field::fromText(const QString &text) const
{
    const QString trimmed = text.trimmed();
    // Text and Memo keep the untrimmed text, and emptyAsNull tests the raw text, so a run of
    // spaces is stored as spaces. Only Text checks its size, and a size of 0 means no limit.
    if (kind == FieldKind::Text || kind == FieldKind::Memo) {
        if (text.isEmpty() && emptyAsNull)
            return QVariant();
        if (kind == FieldKind::Text && size > 0 && text.size() > size)
            throw fieldError(*this, Texts::fieldTextTooLong().arg(size));
        return text;
    }
    // For every other kind, blank text is NULL whatever emptyAsNull says.
    if (trimmed.isEmpty())
        return QVariant();
    // Ordinary and non-breaking spaces are dropped as digit grouping, so "1 234,5" becomes
    // "1234,5". Date, time and boolean parsing use the trimmed text instead, which keeps the space
    // between date and time.
    QString compact = trimmed;
    compact.remove(QLatin1Char(' '));
    compact.remove(QChar(0x00A0));
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt: {
        // Parsed at scale 0, then checked against the kind's range: "40000" fails for SmallInt
        // (-32768..32767), and the message names both bounds. SmallInt and Integer return int,
        // BigInt returns qlonglong.
        const auto number = Decimal::parse(compact, 0);
        const qint64 low = kind == FieldKind::SmallInt ? SHRT_MIN
                           : kind == FieldKind::Integer ? INT_MIN : LLONG_MIN;
        const qint64 high = kind == FieldKind::SmallInt ? SHRT_MAX
                            : kind == FieldKind::Integer ? INT_MAX : LLONG_MAX;
        if (!number || number->units() < low || number->units() > high)
            throw fieldError(*this, Texts::fieldNotInteger().arg(
                                        text, QString::number(low), QString::number(high)));
        if (kind == FieldKind::BigInt)
            return QVariant(qlonglong(number->units()));
        return QVariant(int(number->units()));
    }
    case FieldKind::Numeric: {
        const auto number = Decimal::parse(compact, scale);
        if (!number)
            throw fieldError(*this,
                             Texts::fieldNotDecimal().arg(text, QString::number(scale)));
        return QVariant::fromValue(*number);
    }
    case FieldKind::Float: {
        bool ok = false;
        const double d = QString(compact).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw fieldError(*this, Texts::fieldNotNumber().arg(text));
        return d;
    }
    case FieldKind::Date: {
        const QDate date = parseDate(trimmed);
        if (!date.isValid())
            throw fieldError(*this, Texts::fieldNotDate().arg(text));
        return date;
    }
    case FieldKind::Time: {
        // Seconds are optional: "9:30" fails the first pattern and the second reads it as
        // 09:30:00.
        QTime time = QTime::fromString(trimmed, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(trimmed, QStringLiteral("H:mm"));
        if (!time.isValid())
            throw fieldError(*this, Texts::fieldNotTime().arg(text));
        return time;
    }
    case FieldKind::Timestamp: {
        // The date is whatever precedes the first space, and the time defaults to midnight:
        // "05.03.2024 9:30" gives 09:30 that day, and "05.03.2024" alone gives its start.
        const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
        const QDate date = parseDate(space < 0 ? trimmed : trimmed.left(space));
        QTime time(0, 0);
        if (space >= 0) {
            time = QTime::fromString(trimmed.mid(space + 1).trimmed(), QStringLiteral("H:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(trimmed.mid(space + 1).trimmed(), QStringLiteral("H:mm"));
        }
        if (!date.isValid() || !time.isValid())
            throw fieldError(*this, Texts::fieldNotTimestamp().arg(text));
        return QDateTime(date, time);
    }
    case FieldKind::Boolean: {
        // Compared in lower case; any word outside the two sets is an error rather than false.
        const QString word = trimmed.toLower();
        if (word == QLatin1String("1") || word == QLatin1String("true") || word == QStringLiteral("да"))
            return true;
        if (word == QLatin1String("0") || word == QLatin1String("false") || word == QStringLiteral("нет"))
            return false;
        throw fieldError(*this, Texts::fieldNotBoolean().arg(text));
    }
    case FieldKind::Blob:
        return text.toUtf8();
    default:
        return text;
    }
}

QVariant Field::convert(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Values already of the field's type pass unchanged; the rest go through fromText and so throw
    // the same Conversion error on failure.
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        if (value.typeId() == QMetaType::QString)
            return fromText(value.toString());
        // Non-string values become text through plainNumber first, so an int 5 becomes "5" and a
        // Decimal keeps its own text form.
        return fromText(plainNumber(value));
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt:
    case FieldKind::Numeric:
    case FieldKind::Float:
        if (value.typeId() == QMetaType::QString)
            return fromText(value.toString());
        return fromText(plainNumber(value));
    case FieldKind::Date:
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        return fromText(value.toString());
    case FieldKind::Timestamp:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        return fromText(value.toString());
    case FieldKind::Time:
        if (value.typeId() == QMetaType::QTime)
            return value;
        return fromText(value.toString());
    case FieldKind::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Strings are kept out of the numeric test because QVariant can convert text to a number,
        // which would read "true" as 0.
        if (value.canConvert<qlonglong>() && value.typeId() != QMetaType::QString)
            return value.toLongLong() != 0;
        return fromText(value.toString());
    case FieldKind::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return value.toString().toUtf8();
    default:
        return value;
    }
}

void Field::apply(const FieldDeclaration &declaration)
{
    // Only parts the declaration sets override the field; empty strings, unset optionals and an
    // invalid default leave the description's values.
    if (!declaration.title.isEmpty())
        title = declaration.title;
    if (declaration.required)
        required = *declaration.required;
    if (declaration.readOnly)
        readOnly = *declaration.readOnly;
    if (declaration.visible)
        visible = *declaration.visible;
    if (declaration.emptyAsNull)
        emptyAsNull = *declaration.emptyAsNull;
    if (!declaration.displayFormat.isEmpty())
        displayFormat = declaration.displayFormat;
    if (!declaration.editFormat.isEmpty())
        editFormat = declaration.editFormat;
    if (declaration.defaultValue.isValid())
        defaultValue = declaration.defaultValue;
    // A declaration can switch defaultToday and currency on but not off.
    defaultToday = defaultToday || declaration.defaultToday;
    currency = currency || declaration.currency;
    if (declaration.displayText)
        ownDisplayText = declaration.displayText;
}

} // namespace Db
