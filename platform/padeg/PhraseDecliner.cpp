/*
 * Declines a post or department name by changing only its leading noun phrase. decline tokenizes
 * the text and splits the words at dash tokens. For each segment, findPhrase collects the leading
 * adjectives and the noun after them. Those words get new endings, and LetterCase reapplies the
 * written capitals; every other token is kept as written. The PhraseRules object supplies animacy,
 * the words after which a phrase stops, and the fixed first parts of hyphenated nouns.
 */
#include "PhraseDecliner.h"

#include "AdjectiveEndings.h"
#include "LetterCase.h"
#include "Letters.h"
#include "NounEndings.h"
#include "NounLexicon.h"
#include "PhraseRules.h"
#include "TextTokens.h"

#include <QStringList>

#include <algorithm>

namespace Padeg {

namespace {

bool isCyrillicWord(const QString &lower)
{
    for (QChar c : lower) {
        if (!Letters::isCyrillic(c) && c != u'-')
            return false;
    }
    // An empty word is not counted as Cyrillic.
    return !lower.isEmpty();
}

QString lastPart(const QString &word)
{
    // Text after the last hyphen, or the whole word if it has none: производственно-технический
    // gives технический.
    return word.section(u'-', -1);
}

// A capital after the first letter of a word without hyphens: "ОТиЗ", "НИИпроект".
bool hasInnerCapital(const QString &written)
{
    if (written.contains(u'-'))
        return false;
    return std::any_of(written.cbegin() + 1, written.cend(), [](QChar c) { return c.isUpper(); });
}

bool isDash(const QString &written)
{
    return written == u"—" || written == u"–" || written == u"-";
}

// "АХО", "ПТО": in a text with lower-case letters any word in capitals; in a text written in
// capitals only, a short word that is not one of the short nouns. "ОТиЗ" in any text.
bool isAbbreviation(const QString &written, bool mixedCase)
{
    // An inner capital next to lower-case letters marks an abbreviation in any text.
    if (!written.isEmpty() && hasInnerCapital(written) && LetterCase::hasLower(written))
        return true;
    if (!LetterCase::isAllUpper(written))
        return false;
    if (mixedCase)
        return true;
    // In an all-capitals text only short words count: ЦЕХ is the short noun цех and declines,
    // while АХО stays.
    return written.size() <= 4 && !NounLexicon::isShortNoun(Letters::key(written.toLower()));
}

} // namespace

PhraseDecliner::PhraseDecliner(const PhraseRules &rules)
    : m_rules(rules)
{
}

QString PhraseDecliner::decline(const QString &text, Case grammarCase) const
{
    TextTokens tokens(text);
    QStringList written;
    for (qsizetype index : tokens.words())
        written.append(tokens.piece(index));
    // Whether the whole text has any lower-case letter decides how every all-capital word is read.
    const bool mixedCase = LetterCase::hasLower(text);

    auto put = [&](qsizetype n, const QString &lower) {
        const qsizetype index = tokens.words().at(n);
        // The declined lower-case form takes on the capitals of the written word.
        tokens.replace(index, LetterCase::apply(written.at(n), lower));
    };
    // "заместитель директора — главный инженер": each part between dashes declines apart.
    qsizetype begin = 0;
    while (begin < written.size()) {
        qsizetype end = begin;
        while (end < written.size() && !isDash(written.at(end)))
            ++end;
        // In "заместитель директора" the head is заместитель, and директора stays as written.
        const Phrase phrase = findPhrase(written, begin, end, mixedCase);
        for (qsizetype n : phrase.adjectives)
            put(n, declineAdjective(written.at(n).toLower(), grammarCase));
        if (phrase.head >= 0)
            put(phrase.head, declineNoun(written.at(phrase.head), phrase.gender, grammarCase,
                                         mixedCase));
        // Steps over the dash token itself.
        begin = end + 1;
    }
    return tokens.text();
}

PhraseDecliner::Phrase PhraseDecliner::findPhrase(const QStringList &written, qsizetype begin,
                                                  qsizetype end, bool mixedCase) const
{
    Phrase phrase;
    for (qsizetype n = begin; n < end; ++n) {
        const QString lower = written.at(n).toLower();
        // An abbreviation or a word with non-Cyrillic letters ends the phrase, so nothing after it
        // changes.
        if (isAbbreviation(written.at(n), mixedCase) || !isCyrillicWord(lower))
            break;
        const QString last = lastPart(lower);
        if (isAdverbBeforeParticiple(written, n))
            continue;
        if (isAdjective(last)) {
            phrase.adjectives.append(n);
            // The gender comes from the last adjective and is then used to check the noun.
            phrase.gender = AdjectiveEndings::genderOf(last);
            // After a governing word the phrase ends with no head, and the words after it stay.
            if (m_rules.isGoverningWord(Letters::key(last)))
                break;
            continue;
        }
        // The first word that is not an adjective ends the phrase whether or not it is accepted as
        // head; if it is rejected, only the adjectives decline.
        if (NounLexicon::isNominative(last, phrase.gender))
            phrase.head = n;
        break;
    }
    return phrase;
}

// "временно исполняющий обязанности": an adverb in -о before a participle in -щий, -щая
// stays as written.
bool PhraseDecliner::isAdverbBeforeParticiple(const QStringList &written, qsizetype n) const
{
    // The last word has no participle after it.
    if (n + 1 >= written.size())
        return false;
    const QString key = Letters::key(written.at(n).toLower());
    if (key.size() < 4 || key.contains(u'-') || !key.endsWith(u'о')
        || NounLexicon::isIndeclinable(key) || !isCyrillicWord(key))
        return false;
    const QString next = Letters::key(written.at(n + 1).toLower());
    // In "временно исполняющий", временно is skipped and left as written.
    return isAdjective(next) && Letters::endsWithAny(next, {u"щий", u"щая", u"щее"});
}

bool PhraseDecliner::isAdjective(const QString &lower) const
{
    const QString key = Letters::key(lower);
    // Keys shorter than four letters and listed nouns such as герой are never adjectives.
    return key.size() >= 4 && AdjectiveEndings::hasEnding(key)
           && !NounLexicon::looksLikeAdjective(key);
}

// Only the last part of a compound adjective changes: производственно-технического.
QString PhraseDecliner::declineAdjective(const QString &lower, Case grammarCase) const
{
    QStringList parts = lower.split(u'-');
    // большая is the one word declined with a stressed ending.
    const bool stressed = Letters::isOneOf(Letters::key(parts.last()), {u"большая"});
    parts.last() = AdjectiveEndings::decline(parts.last(), grammarCase, m_rules.animate(),
                                             stressed);
    return parts.join(u'-');
}

QString PhraseDecliner::declineNoun(const QString &written, Gender genderHint, Case grammarCase,
                                    bool mixedCase) const
{
    const QStringList writtenParts = written.split(u'-');
    QStringList parts = written.toLower().split(u'-');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool lastOne = i + 1 == parts.size();
        const QString key = Letters::key(parts.at(i));
        // A part before the last stays when the rules fix it, when it ends in о, е or и, or when
        // it is in capitals in a mixed-case text; the last part is never fixed here.
        const bool fixed = !lastOne
                           && (m_rules.isFixedFirstPart(key)
                               || QStringView(u"оеи").contains(Letters::last(key))
                               || (mixedCase && LetterCase::isAllUpper(writtenParts.at(i))));
        // Indeclinable parts and parts with non-Cyrillic letters are left as they are.
        if (fixed || NounLexicon::isIndeclinable(key) || !isCyrillicWord(parts.at(i)))
            continue;
        // Only the last part gets the adjectives' gender as its hint.
        const NounSpec noun = NounLexicon::lookup(parts.at(i), lastOne ? genderHint
                                                                     : Gender::Unknown,
                                                m_rules.animate());
        parts[i] = NounEndings::decline(noun, grammarCase);
    }
    return parts.join(u'-');
}

} // namespace Padeg
