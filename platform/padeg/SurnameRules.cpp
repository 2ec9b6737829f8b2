#include "SurnameRules.h"

#include "AdjectiveEndings.h"
#include "Letters.h"
#include "NameLexicon.h"
#include "NounEndings.h"
#include "NounLexicon.h"

#include <QStringList>

#include <algorithm>

namespace Padeg {

using Letters::join;

QString SurnameRules::decline(const QString &surname, Gender gender, Case grammarCase,
                              bool foreignName)
{
    QStringList parts = surname.split(u'-');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool particle = i + 1 < parts.size()
                              && NameLexicon::isSurnameParticle(Letters::key(parts.at(i)));
        if (!particle)
            parts[i] = declinePart(parts.at(i), gender, grammarCase, foreignName);
    }
    return parts.join(u'-');
}

// The last part that tells it: Склодовская-Кюри, Новикова-Прибой.
Gender SurnameRules::genderOf(const QString &surname)
{
    const QStringList parts = Letters::key(surname).split(u'-');
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const Gender gender = partGender(parts.at(i));
        if (gender != Gender::Unknown)
            return gender;
    }
    return Gender::Unknown;
}

Gender SurnameRules::partGender(const QString &key)
{
    if (key.size() >= 5 && Letters::endsWithAny(key, {u"ова", u"ева", u"ина", u"ына"}))
        return Gender::Feminine;
    if (key.size() >= 4 && Letters::endsWithAny(key, {u"ая", u"яя"}))
        return Gender::Feminine;
    if (isPossessive(key) || isAdjectival(key))
        return Gender::Masculine;
    return Gender::Unknown;
}

QString SurnameRules::declinePart(const QString &surname, Gender gender, Case grammarCase,
                                  bool foreignName)
{
    const QString key = Letters::key(surname);
    if (grammarCase == Case::Nominative || isIndeclinable(key))
        return surname;
    return gender == Gender::Feminine ? feminine(surname, grammarCase)
                                      : masculine(surname, grammarCase, foreignName);
}

bool SurnameRules::isIndeclinable(const QString &key)
{
    const QChar last = Letters::last(key);
    if (!Letters::isCyrillic(last) || QStringView(u"оеиыуюэ").contains(last))
        return true;
    if (last == u'а' && Letters::isVowel(Letters::beforeLast(key)))
        return true; // Гулиа, Моруа
    if (key.endsWith(u"ых") || NameLexicon::isIndeclinableSurname(key))
        return true;
    if (key.endsWith(u"их") && key.size() > 3)
        return QStringView(u"гкхжшчщн").contains(key.at(key.size() - 3));
    return false;
}

// A stem without a vowel before -ин is a loan word rather than a possessive (Грин: Грином),
// and so are the foreign surnames of the lexicon and any -ин next to a foreign first name.
bool SurnameRules::isPossessive(const QString &key, bool foreignName)
{
    if (key.size() >= 4 && Letters::endsWithAny(key, {u"ов", u"ев"}))
        return true;
    if (key.size() < 4 || !Letters::endsWithAny(key, {u"ин", u"ын"}))
        return false;
    if (foreignName || NameLexicon::isForeignSurnameOnIn(key))
        return false;
    const QStringView stem = QStringView(key).chopped(2);
    return std::any_of(stem.begin(), stem.end(), [](QChar c) { return Letters::isVowel(c); });
}

// Nouns in -ой are not adjectives: Новиков-Прибой, Прибоя.
bool SurnameRules::isAdjectival(const QString &key)
{
    if (key.size() < 4 || NounLexicon::looksLikeAdjective(key))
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

QString SurnameRules::masculine(const QString &surname, Case grammarCase, bool foreignName)
{
    const QString key = Letters::key(surname);
    if (isPossessive(key, foreignName))
        return possessiveMasculine(surname, grammarCase);
    if (isAdjectival(key))
        return AdjectiveEndings::decline(surname, grammarCase, true);
    NounSpec noun;
    noun.word = surname;
    dropFleetingVowel(noun);
    return NounEndings::decline(noun, grammarCase);
}

// -ец, -яц, -ок, -ёк lose the vowel: Кравец: Кравца, Стрелец: Стрельца, Коломиец: Коломийца,
// Заяц: Зайца, Сверчок: Сверчка, Пенёк: Пенька. The vowel stays where the stem before it has
// no vowel (Швец: Швеца, Блок: Блока), in -ек written without "ё" (Чапек: Чапека), and in the
// surnames of the lexicon (Кузнец: Кузнеца). The stress falls on the ending (Кравцом, Бойцом)
// except in -иец, -яц (Коломийцем, Зайцем) and in the lexicon's -ец (Немцем).
void SurnameRules::dropFleetingVowel(NounSpec &noun)
{
    const QString &word = noun.word;
    const QString key = Letters::key(word);
    if (key.size() < 4)
        return;
    if (NameLexicon::keepsFleetingVowel(key)) {
        noun.stressedEnding = true;
        return;
    }
    const QString stem = word.chopped(2);
    const bool stemHasVowel = std::any_of(stem.cbegin(), stem.cend(),
                                          [](QChar c) { return Letters::isVowel(c); });
    const QChar before = Letters::last(stem);
    if (key.endsWith(u"ец")) {
        noun.stressedEnding = true;
        if (!stemHasVowel)
            return;
        if (Letters::isVowel(before)) {
            noun.obliqueStem = Letters::join(stem, u"йц");
            noun.stressedEnding = before != u'и'; // Бойцом, but Коломийцем
        } else {
            noun.obliqueStem = Letters::join(stem, before == u'л' ? u"ьц" : u"ц");
            noun.stressedEnding = !NameLexicon::hasUnstressedEc(key);
        }
    } else if (key.endsWith(u"яц") && Letters::isVowel(before)) {
        noun.obliqueStem = Letters::join(stem, u"йц");
    } else if (word.endsWith(u"ёк")) {
        noun.obliqueStem = Letters::join(stem, Letters::isVowel(before) ? u"йк" : u"ьк");
    } else if (key.endsWith(u"ок") && stemHasVowel && Letters::isConsonant(before)) {
        noun.obliqueStem = Letters::join(stem, u"к");
    }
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
