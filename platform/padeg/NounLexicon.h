#pragma once

#include "NounEndings.h"

#include <QString>

namespace Padeg {

// What the phrase rules know of particular common nouns: gender where the ending does not
// tell it, stressed endings, vowels that drop, indeclinable loan words, and nouns whose
// nominative looks like an oblique case or like an adjective.
class NounLexicon
{
public:
    // The noun as it declines; genderHint is the gender of the adjectives before it.
    static NounSpec lookup(const QString &word, Gender genderHint, bool animate);
    static bool isIndeclinable(const QString &key);
    // A word that ends like an adjective but is a noun (санаторий, герой).
    static bool looksLikeAdjective(const QString &key);
    // A noun in the nominative singular that can head a phrase after adjectives of
    // adjectiveGender (Unknown: none).
    static bool isNominative(const QString &word, Gender adjectiveGender);
    // Nouns of up to four letters that head posts and departments (цех, врач); other words
    // that short are abbreviations when written in capitals.
    static bool isShortNoun(const QString &key);
    // Prepositions and conjunctions: the noun phrase ends before them.
    static bool isFunctionWord(const QString &key);

private:
    static Gender genderOf(const QString &key, Gender genderHint);
    static bool isFeminineSoft(const QString &key);
    static bool isMasculineOnA(const QString &key);
    static bool hasStressedEnding(const QString &key);
    static QString obliqueStem(const QString &word);
    static bool hasObliqueEnding(const QString &key);
    static bool agrees(const QString &key, Gender adjectiveGender);
};

} // namespace Padeg
