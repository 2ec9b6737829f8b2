/*
 * Copies the capitalisation of the written form onto the declined lower-case form. It works part
 * by part across hyphens when both forms have the same number of parts, and over the whole word at
 * once otherwise.
 */
#include "LetterCase.h"

#include <QStringList>

namespace Padeg {

QString LetterCase::apply(const QString &written, const QString &declinedLower)
{
    const QStringList writtenParts = written.split(u'-');
    const QStringList declinedParts = declinedLower.split(u'-');
    if (writtenParts.size() != declinedParts.size())
        return applyToPart(written, declinedLower);
    QStringList result;
    for (qsizetype i = 0; i < writtenParts.size(); ++i)
        result.append(applyToPart(writtenParts.at(i), declinedParts.at(i)));
    return result.join(u'-');
}

bool LetterCase::isAllUpper(const QString &word)
{
    int letters = 0;
    for (QChar c : word) {
        if (c.isLower())
            return false;
        if (c.isLetter())
            ++letters;
    }
    // A single capital letter such as "И" does not count as all upper, so it goes through the
    // per-letter copy instead; a word with no letters gives false.
    return letters > 1;
}

// Returns true at the first lower-case character; empty text gives false.
bool LetterCase::hasLower(const QString &text)
{
    for (QChar c : text) {
        if (c.isLower())
            return true;
    }
    return false;
}

QString LetterCase::applyToPart(const QString &written, const QString &declinedLower)
{
    if (isAllUpper(written))
        return declinedLower.toUpper();
    QString result = declinedLower;
    // Letters beyond the end of the written word, such as an added ending, stay lower case: "Иван"
    // with "ивана" becomes "Ивана".
    const qsizetype shared = std::min(written.size(), result.size());
    for (qsizetype i = 0; i < shared; ++i) {
        if (written.at(i).isUpper())
            result[i] = result.at(i).toUpper();
    }
    return result;
}

} // namespace Padeg
