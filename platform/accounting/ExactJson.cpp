/*
 * Rewrites JSON text so that every number token becomes a quoted string, then lets Qt parse the
 * result. A single scan tracks whether it is inside a string, so digits within strings are copied
 * untouched. Each number therefore reaches the document as the exact characters written.
 */
#include "platform/accounting/ExactJson.h"

#include <QByteArray>

namespace Accounting::Internal {

namespace {

bool isNumberStart(char c)
{
    return c == '-' || (c >= '0' && c <= '9');
}

bool isNumberPart(char c)
{
    return isNumberStart(c) || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The same JSON text with each number token quoted; strings are copied as they are.
QByteArray quoteNumbers(QByteArrayView json)
{
    QByteArray result;
    result.reserve(json.size() + json.size() / 8);
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            result.append(c);
            // A backslash copies the character after it too, so an escaped quote does not end the
            // string.
            if (c == '\\' && i + 1 < json.size())
                result.append(json[++i]);
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            result.append(c);
        } else if (isNumberStart(c)) {
            const qsizetype start = i;
            // The token runs greedily over digits, signs, points and exponent letters without
            // checking their order: `-12.5e+3,` becomes `"-12.5e+3",`.
            while (i + 1 < json.size() && isNumberPart(json[i + 1]))
                ++i;
            result.append('"').append(json.sliced(start, i - start + 1)).append('"');
        } else {
            result.append(c);
        }
    }
    return result;
}

} // namespace

QJsonDocument parseExactJson(QByteArrayView json, QJsonParseError *error)
{
    return QJsonDocument::fromJson(quoteNumbers(json), error);
}

} // namespace Accounting::Internal
