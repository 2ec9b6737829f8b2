/*
 * Declines first names part by part across hyphens, giving each part the same gender and case.
 * Gender comes from the name lexicon first and from the final letter otherwise. The declension
 * itself is left to NounEndings, which gets the stress flag and oblique stem that the lexicon
 * supplies.
 */
#include "FirstNameRules.h"

#include "Letters.h"
#include "NameLexicon.h"
#include "NounEndings.h"

#include <QStringList>

namespace Padeg {

QString FirstNameRules::decline(const QString &name, Gender gender, Case grammarCase)
{
    // A name without a hyphen is a single part; "мари-луиза" has both of its parts declined.
    QStringList parts = name.split(u'-');
    for (QString &part : parts)
        part = declinePart(part, gender, grammarCase);
    return parts.join(u'-');
}

// A double name by its first part, else by its last (Мари-Луиза).
Gender FirstNameRules::genderOf(const QString &name)
{
    // section(u'-', 0, 0) returns the whole name when there is no hyphen, so a single name is
    // looked up here.
    const Gender first = partGender(Letters::key(name.section(u'-', 0, 0)));
    if (first != Gender::Unknown || !name.contains(u'-'))
        return first;
    return partGender(Letters::key(name.section(u'-', -1)));
}

Gender FirstNameRules::partGender(const QString &key)
{
    const Gender known = NameLexicon::firstNameGender(key);
    if (known != Gender::Unknown)
        return known;
    const QChar last = Letters::last(key);
    // An unlisted name ending in -а or -я is feminine, and one ending in a consonant, -й or -ь is
    // masculine; any other ending gives Unknown.
    if (last == u'а' || last == u'я')
        return Gender::Feminine;
    if (Letters::isConsonant(last) || last == u'й' || last == u'ь')
        return Gender::Masculine;
    return Gender::Unknown;
}

QString FirstNameRules::declinePart(const QString &name, Gender gender, Case grammarCase)
{
    const QString key = Letters::key(name);
    const QChar last = Letters::last(name);
    NounSpec noun;
    noun.word = name;
    // An Unknown gender is declined as masculine.
    noun.gender = gender == Gender::Feminine ? Gender::Feminine : Gender::Masculine;
    noun.stressedEnding = NameLexicon::hasStressedEnding(key);
    // The lexicon's special stem goes to NounEndings for the other cases ("павл" for "павел"); for
    // most keys it is a null QString.
    noun.obliqueStem = NameLexicon::firstNameStem(key);
    // A vowel before the final -а keeps the name unchanged, whatever its gender.
    if (last == u'а' && Letters::isVowel(Letters::beforeLast(name)))
        return name; // Гулиа, Франсуа
    if (last == u'а' || last == u'я')
        return NounEndings::decline(noun, grammarCase);
    if (last == u'ь') {
        // A listed feminine name on -ь, such as "любовь", is declined as feminine whatever gender
        // was passed; other names on -ь keep the gender passed in.
        if (NameLexicon::firstNameGender(key) == Gender::Feminine)
            noun.gender = Gender::Feminine;
        return NounEndings::decline(noun, grammarCase);
    }
    // A woman's name on a consonant or -й falls through and stays unchanged.
    if ((Letters::isConsonant(last) || last == u'й') && noun.gender == Gender::Masculine)
        return NounEndings::decline(noun, grammarCase);
    return name;
}

} // namespace Padeg
