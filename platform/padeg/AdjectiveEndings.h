#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// Endings of adjectives in the singular, and of the nouns and surnames declined like them
// (заведующий, приёмная, Толстой, Достоевская).
class AdjectiveEndings
{
public:
    // A nominative singular ending: -ый -ий -ой, -ая -яя, -ое -ее.
    static bool hasEnding(const QString &word);
    static Gender genderOf(const QString &word);
    // stressedEnding: "-ая" after ж ш ч щ takes "-ой" (большая: большой), not "-ей".
    static QString decline(const QString &word, Case grammarCase, bool animate,
                           bool stressedEnding = false);

private:
    static QString masculine(const QString &word, Case grammarCase, bool animate);
    static QString feminine(const QString &word, Case grammarCase, bool stressedEnding);
    static QString neuter(const QString &word, Case grammarCase);
};

} // namespace Padeg
