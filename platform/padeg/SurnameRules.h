#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// Declension of surnames (lower case in and out), part by part for double surnames.
// Possessive ones (-ов -ев -ин -ын, feminine -ова -ина...) take their own mixed endings,
// adjectival ones (-ский -ой -ая) decline like adjectives, -а/-я like the first declension
// for either gender; men's surnames on a consonant, -ь or -й decline like nouns and women's
// stay; -о -е -и -у -ю -ых and -их after г к х ж ш ч щ н never change.
class SurnameRules
{
public:
    static QString decline(const QString &surname, Gender gender, Case grammarCase);
    // Gender told by the surname alone, Unknown when it tells nothing.
    static Gender genderOf(const QString &surname);

private:
    static QString declinePart(const QString &surname, Gender gender, Case grammarCase);
    static bool isIndeclinable(const QString &key);
    static bool isPossessive(const QString &key);
    static bool isAdjectival(const QString &key);
    static QString masculine(const QString &surname, Case grammarCase);
    static QString feminine(const QString &surname, Case grammarCase);
    static QString possessiveMasculine(const QString &surname, Case grammarCase);
    static QString possessiveFeminine(const QString &surname, Case grammarCase);
};

} // namespace Padeg
