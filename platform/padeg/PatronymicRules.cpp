/*
 * Declines a patronymic through NounEndings after telling its gender from the lexicon or its
 * ending: masculine ones as hard second-declension nouns, feminine ones as first-declension nouns.
 */
#include "PatronymicRules.h"

#include "Letters.h"
#include "NameLexicon.h"
#include "NounEndings.h"

namespace Padeg {

QString PatronymicRules::decline(const QString &patronymic, Case grammarCase)
{
    const QString key = Letters::key(patronymic);
    NounSpec noun;
    noun.word = patronymic;
    if (genderOf(patronymic) == Gender::Masculine) {
        // The spec stays masculine and animate: ильич, when the lexicon marks it stressed, gives
        // ильича and ильичом, while иванович gives ивановичем.
        noun.stressedEnding = NameLexicon::isStressedPatronymic(key);
        return NounEndings::decline(noun, grammarCase);
    }
    if (genderOf(patronymic) == Gender::Feminine) {
        noun.gender = Gender::Feminine;
        // ивановна gives ивановны and ивановной.
        return NounEndings::decline(noun, grammarCase);
    }
    return patronymic;
}

Gender PatronymicRules::genderOf(const QString &patronymic)
{
    const QString key = Letters::key(patronymic);
    if (NameLexicon::isMalePatronymic(key) || key.endsWith(u"ич")
        || (key.size() > 4 && key.endsWith(u"ыч"))) // Силыч
        return Gender::Masculine;
    if (NameLexicon::isFemalePatronymic(key) || key.endsWith(u"вна") || key.endsWith(u"чна"))
        return Gender::Feminine;
    return Gender::Unknown;
}

} // namespace Padeg
