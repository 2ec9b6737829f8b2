#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// A noun in the nominative singular with what its declension depends on.
struct NounSpec
{
    QString word; // lower case
    Gender gender = Gender::Masculine;
    bool animate = true;
    // The ending takes the stress: "-ом" after ж ш ч щ ц, "-ём", "-ёй" in the instrumental
    // (врачом, секретарём, Ильёй).
    bool stressedEnding = false;
    // Stem of the other cases when it differs from the nominative (павел: павл, пётр: петр).
    QString obliqueStem;
};

// Endings of nouns in the singular: first declension (-а, -я), second (masculine on a
// consonant, -ь, -й; neuter -о, -е), third (feminine -ь). Other words stay as they are.
class NounEndings
{
public:
    static QString decline(const NounSpec &noun, Case grammarCase);

private:
    static QString stem(const NounSpec &noun, qsizetype endingLength);
    static QString firstHard(const NounSpec &noun, Case grammarCase);
    static QString firstSoft(const NounSpec &noun, Case grammarCase);
    static QString secondHard(const NounSpec &noun, Case grammarCase);
    static QString secondSoft(const NounSpec &noun, Case grammarCase);
    static QString secondJot(const NounSpec &noun, Case grammarCase);
    static QString neuter(const NounSpec &noun, Case grammarCase);
    static QString third(const NounSpec &noun, Case grammarCase);
};

} // namespace Padeg
