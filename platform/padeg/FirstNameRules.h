#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// Declension of first names (lower case in and out). Men's names on a consonant, -й and -ь
// decline like nouns, names on -а and -я of either gender like the first declension;
// women's names on a consonant and names on other vowels stay.
class FirstNameRules
{
public:
    static QString decline(const QString &name, Gender gender, Case grammarCase);
    // Gender told by the name alone: the lists first, then its ending.
    static Gender genderOf(const QString &name);

private:
    static Gender partGender(const QString &key);
    static QString declinePart(const QString &name, Gender gender, Case grammarCase);
};

} // namespace Padeg
