#pragma once

#include "Grammar.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Padeg {

class PhraseRules;

// Declines the leading noun phrase of a post or a department name: the adjectives in front
// and the head noun (both parts of a compound such as "инженер-сметчик", and of one written
// with a dash between blanks, "инженер — сметчик"), or a lone substantivised adjective
// (заведующий), with an adverb before it left alone ("временно исполняющий"). What follows
// the head ("отдела кадров", "по строительству") is left as written, and so is a text that
// starts with an abbreviation.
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
        qsizetype apposition = -1;   // "сметчик" of "инженер — сметчик", -1 for none
        Gender gender = Gender::Unknown;
    };

    Phrase findPhrase(const QStringList &written, bool mixedCase) const;
    bool isAdjective(const QString &lower) const;
    bool isAdverbBeforeParticiple(const QStringList &written, qsizetype n) const;
    qsizetype findApposition(const QStringList &written, qsizetype head, bool mixedCase) const;
    QString declineAdjective(const QString &lower, Case grammarCase) const;
    QString declineNoun(const QString &written, Gender genderHint, Case grammarCase,
                        bool mixedCase) const;

    const PhraseRules &m_rules;
};

} // namespace Padeg
