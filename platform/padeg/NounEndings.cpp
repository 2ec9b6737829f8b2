/*
 * Builds the singular oblique forms of a noun described by a NounSpec. decline picks a paradigm
 * from the final letter and the gender. Each paradigm takes a stem and appends the ending for the
 * case: the stem is either the spec's obliqueStem or the word minus its one-letter ending.
 * stressedEnding and animate choose between variant endings. The nominative, an empty word and
 * words matching no paradigm come back unchanged.
 */
#include "NounEndings.h"

#include "Letters.h"

namespace Padeg {

using Letters::join;

QString NounEndings::decline(const NounSpec &noun, Case grammarCase)
{
    const QChar last = Letters::last(noun.word);
    // An empty word yields a null last letter and is returned as is.
    if (grammarCase == Case::Nominative || last.isNull())
        return noun.word;
    if (last == u'а')
        return firstHard(noun, grammarCase);
    if (last == u'я')
        return firstSoft(noun, grammarCase);
    // A soft sign alone does not tell the paradigm: only a feminine spec takes the third
    // declension (связь), any other takes the masculine soft one (секретарь).
    if (last == u'ь')
        return noun.gender == Gender::Feminine ? third(noun, grammarCase)
                                               : secondSoft(noun, grammarCase);
    if (last == u'й')
        return secondJot(noun, grammarCase);
    if (last == u'о' || last == u'е')
        return neuter(noun, grammarCase);
    // A feminine noun on a consonant matches no paradigm and falls through unchanged.
    if (Letters::isConsonant(last) && noun.gender != Gender::Feminine)
        return secondHard(noun, grammarCase);
    return noun.word;
}

// A non-empty obliqueStem wins regardless of endingLength, so the lexicon's stem replaces the
// nominative minus its ending.
QString NounEndings::stem(const NounSpec &noun, qsizetype endingLength)
{
    if (!noun.obliqueStem.isEmpty())
        return noun.obliqueStem;
    return noun.word.chopped(endingLength);
}

QString NounEndings::firstHard(const NounSpec &noun, Case grammarCase)
{
    const QString s = stem(noun, 1);
    const QChar end = Letters::last(s);
    // Hushing letters and ц take -ей in the instrumental unless the ending is stressed: маша gives
    // машей, душа with stressedEnding gives душой.
    const bool hushing = Letters::isSibilant(end) || end == u'ц';
    switch (grammarCase) {
    case Case::Genitive:
        // After a velar or sibilant the genitive is -и, otherwise -ы: мама gives мамы, книга gives
        // книги.
        return join(s, Letters::isVelar(end) || Letters::isSibilant(end) ? u"и" : u"ы");
    case Case::Dative:
    case Case::Prepositional:
        return join(s, u"е");
    case Case::Accusative:
        return join(s, u"у");
    case Case::Instrumental:
        return join(s, hushing && !noun.stressedEnding ? u"ей" : u"ой");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

QString NounEndings::firstSoft(const NounSpec &noun, Case grammarCase)
{
    const QString s = stem(noun, 1);
    // A stem ending in и (мария: мари) takes -и in the dative and prepositional, giving марии;
    // other stems take -е.
    const bool afterI = Letters::last(s) == u'и';
    switch (grammarCase) {
    case Case::Genitive:
        return join(s, u"и");
    case Case::Dative:
    case Case::Prepositional:
        return join(s, afterI ? u"и" : u"е");
    case Case::Accusative:
        return join(s, u"ю");
    case Case::Instrumental:
        return join(s, noun.stressedEnding ? u"ёй" : u"ей");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

QString NounEndings::secondHard(const NounSpec &noun, Case grammarCase)
{
    // The hard masculine paradigm has no ending to drop, so the stem is the whole word or the
    // obliqueStem: отец with stem отц gives отца, and with stressedEnding отцом.
    const QString s = noun.obliqueStem.isEmpty() ? noun.word : noun.obliqueStem;
    const QChar end = Letters::last(s);
    const bool hushing = Letters::isSibilant(end) || end == u'ц';
    switch (grammarCase) {
    case Case::Genitive:
        return join(s, u"а");
    case Case::Dative:
        return join(s, u"у");
    case Case::Accusative:
        // Animate nouns take the genitive form in the accusative; inanimate ones keep the
        // nominative.
        return noun.animate ? join(s, u"а") : noun.word;
    case Case::Instrumental:
        return join(s, hushing && !noun.stressedEnding ? u"ем" : u"ом");
    case Case::Prepositional:
        return join(s, u"е");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

QString NounEndings::secondSoft(const NounSpec &noun, Case grammarCase)
{
    // Drops the soft sign: секретарь gives секретаря, and секретарём when stressed.
    const QString s = stem(noun, 1);
    switch (grammarCase) {
    case Case::Genitive:
        return join(s, u"я");
    case Case::Dative:
        return join(s, u"ю");
    case Case::Accusative:
        return noun.animate ? join(s, u"я") : noun.word;
    case Case::Instrumental:
        return join(s, noun.stressedEnding ? u"ём" : u"ем");
    case Case::Prepositional:
        return join(s, u"е");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

QString NounEndings::secondJot(const NounSpec &noun, Case grammarCase)
{
    const QString s = stem(noun, 1);
    switch (grammarCase) {
    case Case::Genitive:
        return join(s, u"я");
    case Case::Dative:
        return join(s, u"ю");
    case Case::Accusative:
        return noun.animate ? join(s, u"я") : noun.word;
    case Case::Instrumental:
        return join(s, noun.stressedEnding ? u"ём" : u"ем");
    case Case::Prepositional:
        // A stem ending in и takes -и in the prepositional: гений gives гении.
        return join(s, Letters::last(s) == u'и' ? u"и" : u"е");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

QString NounEndings::neuter(const NounSpec &noun, Case grammarCase)
{
    const QString s = stem(noun, 1);
    const QChar end = Letters::last(s);
    // The soft set of endings applies after -е unless a sibilant or ц precedes it: поле (stem пол)
    // gives поля and полю, солнце (stem солнц) gives солнца.
    const bool soft = Letters::last(noun.word) == u'е' && !Letters::isSibilant(end)
                      && end != u'ц';
    switch (grammarCase) {
    case Case::Genitive:
        return join(s, soft ? u"я" : u"а");
    case Case::Dative:
        return join(s, soft ? u"ю" : u"у");
    case Case::Accusative:
        return noun.word;
    case Case::Instrumental:
        // The instrumental follows only the nominative vowel, so солнце still gives солнцем.
        return join(s, Letters::last(noun.word) == u'е' ? u"ем" : u"ом");
    case Case::Prepositional:
        // здание gives здании.
        return join(s, end == u'и' ? u"и" : u"е");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

QString NounEndings::third(const NounSpec &noun, Case grammarCase)
{
    const QString s = stem(noun, 1);
    switch (grammarCase) {
    case Case::Genitive:
    case Case::Dative:
    case Case::Prepositional:
        return join(s, u"и");
    case Case::Accusative:
        return noun.word;
    case Case::Instrumental:
        // The instrumental appends -ю to the whole word, keeping the soft sign (связью), while the
        // other oblique cases replace the soft sign (связи).
        return join(noun.word, u"ю");
    case Case::Nominative:
        break;
    }
    return noun.word;
}

} // namespace Padeg
