/*
 * Declines the singular endings of adjectives and of words declined like them. genderOf sorts a
 * word by its last two letters, and decline sends it to the helper for that gender. Each helper
 * cuts off those two letters and joins a case ending to the stem. The nominative, and any word
 * with no known ending, comes back unchanged.
 */
#include "AdjectiveEndings.h"

#include "Letters.h"

namespace Padeg {

using Letters::join;

bool AdjectiveEndings::hasEnding(const QString &word)
{
    return genderOf(word) != Gender::Unknown;
}

Gender AdjectiveEndings::genderOf(const QString &word)
{
    // The two-letter ending needs at least one stem letter before it, so a bare "ой" or "ая" is
    // Unknown.
    if (word.size() < 3)
        return Gender::Unknown;
    if (Letters::endsWithAny(word, {u"ый", u"ий", u"ой"}))
        return Gender::Masculine;
    if (Letters::endsWithAny(word, {u"ая", u"яя"}))
        return Gender::Feminine;
    if (Letters::endsWithAny(word, {u"ое", u"ее"}))
        return Gender::Neuter;
    return Gender::Unknown;
}

QString AdjectiveEndings::decline(const QString &word, Case grammarCase, bool animate,
                                  bool stressedEnding)
{
    if (grammarCase == Case::Nominative)
        return word;
    switch (genderOf(word)) {
    case Gender::Masculine:
        return masculine(word, grammarCase, animate);
    case Gender::Feminine:
        return feminine(word, grammarCase, stressedEnding);
    case Gender::Neuter:
        return neuter(word, grammarCase);
    case Gender::Unknown:
        break;
    }
    return word;
}

QString AdjectiveEndings::masculine(const QString &word, Case grammarCase, bool animate)
{
    // The stem is the word without its two-letter ending: "рабочий" gives stem "рабоч" with end
    // 'ч'.
    const QString stem = word.chopped(2);
    const QChar end = Letters::last(stem);
    const bool stressedO = word.endsWith(u"ой");
    const bool sibilant = Letters::isSibilant(end);
    // "синий" is soft, but "русский" (velar before -ий) and "рабочий" (sibilant) are not; those
    // two still take -им in the instrumental through `i`.
    const bool soft = word.endsWith(u"ий") && !sibilant && !Letters::isVelar(end);
    // "е" after soft stems and after ж ш ч щ when the ending is unstressed (рабочего,
    // but большого)
    const bool e = soft || (sibilant && !stressedO);
    const bool i = soft || sibilant || Letters::isVelar(end);
    switch (grammarCase) {
    case Case::Genitive:
        return join(stem, e ? u"его" : u"ого");
    case Case::Dative:
        return join(stem, e ? u"ему" : u"ому");
    case Case::Accusative:
        // An animate accusative takes the genitive form, and an inanimate one keeps the
        // nominative.
        return animate ? join(stem, e ? u"его" : u"ого") : word;
    case Case::Instrumental:
        return join(stem, i ? u"им" : u"ым");
    case Case::Prepositional:
        return join(stem, e ? u"ем" : u"ом");
    case Case::Nominative:
        break;
    }
    return word;
}

QString AdjectiveEndings::feminine(const QString &word, Case grammarCase, bool stressedEnding)
{
    const QString stem = word.chopped(2);
    const bool soft = word.endsWith(u"яя");
    // "рабочая" has a sibilant stem and an unstressed ending, so its genitive is "рабочей"; with
    // stressedEnding, "большая" gives "большой".
    const bool e = soft || (Letters::isSibilant(Letters::last(stem)) && !stressedEnding);
    // "синяя" becomes "синюю" and "новая" becomes "новую"; the genitive, dative, instrumental and
    // prepositional all share the single -ей/-ой form below.
    if (grammarCase == Case::Accusative)
        return join(stem, soft ? u"юю" : u"ую");
    return join(stem, e ? u"ей" : u"ой");
}

QString AdjectiveEndings::neuter(const QString &word, Case grammarCase)
{
    const QString stem = word.chopped(2);
    const QChar end = Letters::last(stem);
    // Only "-ее" is soft. A sibilant stem such as "хорошее" also ends in "-ее", so it takes -его
    // and -ему as well.
    const bool e = word.endsWith(u"ее");
    const bool i = e || Letters::isSibilant(end) || Letters::isVelar(end);
    switch (grammarCase) {
    case Case::Genitive:
        return join(stem, e ? u"его" : u"ого");
    case Case::Dative:
        return join(stem, e ? u"ему" : u"ому");
    case Case::Accusative:
        // The neuter accusative always keeps the nominative form, whether animate or not.
        return word;
    case Case::Instrumental:
        return join(stem, i ? u"им" : u"ым");
    case Case::Prepositional:
        return join(stem, e ? u"ем" : u"ом");
    case Case::Nominative:
        break;
    }
    return word;
}

} // namespace Padeg
