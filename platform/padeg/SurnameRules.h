#pragma once

#include "Grammar.h"
#include "NounEndings.h"

#include <QString>

namespace Padeg {

// Declension of surnames (lower case in and out), part by part for double surnames.
// Possessive ones (-ов -ев -ин -ын, feminine -ова -ина...) take their own mixed endings,
// adjectival ones (-ский -ой -ая) decline like adjectives, -а/-я like the first declension
// for either gender; men's surnames on a consonant, -ь or -й decline like nouns and women's
// stay; -о -е -и -у -ю -ых and -их after г к х ж ш ч щ н never change, nor do the foreign
// ones on a stressed -а/-я (Дюма, Золя). Men's surnames in -ец, -ок, -ёк drop the vowel as
// the nouns they come from do (Кравец: Кравца, Заяц: Зайца, Пенёк: Пенька).
class SurnameRules
{
public:
    // foreignName: the person's first name is a foreign one and there is no patronymic, so
    // a surname in -ин/-ын is a foreign one (Чарльз Дарвин: Дарвином).
    static QString decline(const QString &surname, Gender gender, Case grammarCase,
                           bool foreignName = false);
    // Gender told by the surname alone, Unknown when it tells nothing.
    static Gender genderOf(const QString &surname);

private:
    static Gender partGender(const QString &key);
    static QString declinePart(const QString &surname, Gender gender, Case grammarCase,
                               bool foreignName);
    static bool isIndeclinable(const QString &key);
    static bool isPossessive(const QString &key, bool foreignName = false);
    static bool isAdjectival(const QString &key);
    static void dropFleetingVowel(NounSpec &noun);
    static QString masculine(const QString &surname, Case grammarCase, bool foreignName);
    static QString feminine(const QString &surname, Case grammarCase);
    static QString possessiveMasculine(const QString &surname, Case grammarCase);
    static QString possessiveFeminine(const QString &surname, Case grammarCase);
};

} // namespace Padeg
