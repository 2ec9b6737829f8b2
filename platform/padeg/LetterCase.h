#pragma once

#include <QString>

namespace Padeg {

// Carries the capitalisation of a word as written over to its declined lower-case form:
// a word in capitals stays in capitals, otherwise each letter keeps the case of the letter
// at its place in the written word, part by part across hyphens.
class LetterCase
{
public:
    static QString apply(const QString &written, const QString &declinedLower);
    static bool isAllUpper(const QString &word);
    static bool hasLower(const QString &text);

private:
    static QString applyToPart(const QString &written, const QString &declinedLower);
};

} // namespace Padeg
