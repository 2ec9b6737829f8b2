#pragma once

#include "Grammar.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Padeg {

class PhraseRules;

// Declines the leading noun phrase of a post or a department name: the adjectives in front
// and the head noun (both parts of a compound such as "инженер-сметчик"), or a lone
// substantivised adjective (заведующий), with an adverb before it left alone ("временно
// исполняющий"). What follows the head ("отдела кадров", "по строительству") is left as
// written, and so is a text that starts with an abbreviation. A dash between blanks starts
// another such phrase: "инженер — сметчик", "заместитель директора — главный инженер".
class PhraseDecliner
{
public:
    explicit PhraseDecliner(const PhraseRules &rules); // not owned; must outlive this
    QString decline(const QString &text, Case grammarCase) const;

private:
    struct Phrase
    {
        QList<qsizetype> adjectives; // word numbers
        qsizetype head = -1;         // word number of the head noun, -1 for none
        Gender gender = Gender::Unknown;
    };

    // The phrase at the start of the words begin..end-1.
    Phrase findPhrase(const QStringList &written, qsizetype begin, qsizetype end,
                      bool mixedCase) const;
    bool isAdjective(const QString &lower) const;
    bool isAdverbBeforeParticiple(const QStringList &written, qsizetype n) const;
    QString declineAdjective(const QString &lower, Case grammarCase) const;
    QString declineNoun(const QString &written, Gender genderHint, Case grammarCase,
                        bool mixedCase) const;

    const PhraseRules &m_rules;
};

} // namespace Padeg
