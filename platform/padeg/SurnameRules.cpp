#include "SurnameRules.h"

#include "AdjectiveEndings.h"
#include "Letters.h"
#include "NameLexicon.h"
#include "NounEndings.h"

#include <QStringList>

namespace Padeg {

using Letters::join;

QString SurnameRules::decline(const QString &surname, Gender gender, Case grammarCase)
{
    QStringList parts = surname.split(u'-');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool particle = i + 1 < parts.size()
                              && NameLexicon::isSurnameParticle(Letters::key(parts.at(i)));
        if (!particle)
            parts[i] = declinePart(parts.at(i), gender, grammarCase);
    }
    return parts.join(u'-');
}

Gender SurnameRules::genderOf(const QString &surname)
{
    const QString key = Letters::key(surname.section(u'-', -1));
    if (key.size() >= 5 && Letters::endsWithAny(key, {u"ова", u"ева", u"ина", u"ына"}))
        return Gender::Feminine;
    if (key.size() >= 4 && Letters::endsWithAny(key, {u"ая", u"яя"}))
        return Gender::Feminine;
    if (isPossessive(key) || isAdjectival(key))
        return Gender::Masculine;
    return Gender::Unknown;
}

QString SurnameRules::declinePart(const QString &surname, Gender gender, Case grammarCase)
{
    const QString key = Letters::key(surname);
    if (grammarCase == Case::Nominative || isIndeclinable(key))
        return surname;
    return gender == Gender::Feminine ? feminine(surname, grammarCase)
                                      : masculine(surname, grammarCase);
}

bool SurnameRules::isIndeclinable(const QString &key)
{
    const QChar last = Letters::last(key);
    if (!Letters::isCyrillic(last) || QStringView(u"оеиыуюэ").contains(last))
        return true;
    if (last == u'а' && Letters::isVowel(Letters::beforeLast(key)))
        return true; // Гулиа, Моруа
    if (key.endsWith(u"ых"))
        return true;
    if (key.endsWith(u"их") && key.size() > 3)
        return QStringView(u"гкхжшчщн").contains(key.at(key.size() - 3));
    return false;
}

// A stem of two letters before -ин is a loan word rather than a possessive (Грин: Грином).
bool SurnameRules::isPossessive(const QString &key)
{
    if (key.size() >= 4 && Letters::endsWithAny(key, {u"ов", u"ев"}))
        return true;
    return key.size() >= 5 && Letters::endsWithAny(key, {u"ин", u"ын"});
}

bool SurnameRules::isAdjectival(const QString &key)
{
    if (key.size() < 4)
        return false;
    if (key.endsWith(u"ый"))
        return true;
    const QChar before = key.at(key.size() - 3);
    if (key.endsWith(u"ой"))
        return Letters::isConsonant(before);
    if (key.endsWith(u"ий"))
        return before == u'н' || Letters::isVelar(before) || Letters::isSibilant(before);
    return false;
}

QString SurnameRules::masculine(const QString &surname, Case grammarCase)
{
    const QString key = Letters::key(surname);
    if (isPossessive(key))
        return possessiveMasculine(surname, grammarCase);
    if (isAdjectival(key))
        return AdjectiveEndings::decline(surname, grammarCase, true);
    NounSpec noun;
    noun.word = surname;
    return NounEndings::decline(noun, grammarCase);
}

QString SurnameRules::feminine(const QString &surname, Case grammarCase)
{
    const QString key = Letters::key(surname);
    if (key.size() >= 5 && Letters::endsWithAny(key, {u"ова", u"ева", u"ина", u"ына"}))
        return possessiveFeminine(surname, grammarCase);
    if (key.size() >= 4 && Letters::endsWithAny(key, {u"ая", u"яя"}))
        return AdjectiveEndings::decline(surname, grammarCase, true);
    const QChar last = Letters::last(key);
    if (last != u'а' && last != u'я')
        return surname; // Ковальчук, Гоголь, Шмидт: women's surnames on a consonant stay
    NounSpec noun;
    noun.word = surname;
    noun.gender = Gender::Feminine;
    return NounEndings::decline(noun, grammarCase);
}

QString SurnameRules::possessiveMasculine(const QString &surname, Case grammarCase)
{
    switch (grammarCase) {
    case Case::Genitive:
    case Case::Accusative:
        return join(surname, u"а");
    case Case::Dative:
        return join(surname, u"у");
    case Case::Instrumental:
        return join(surname, u"ым");
    case Case::Prepositional:
        return join(surname, u"е");
    case Case::Nominative:
        break;
    }
    return surname;
}

QString SurnameRules::possessiveFeminine(const QString &surname, Case grammarCase)
{
    const QString stem = surname.chopped(1);
    if (grammarCase == Case::Nominative)
        return surname;
    return join(stem, grammarCase == Case::Accusative ? u"у" : u"ой");
}

} // namespace Padeg
