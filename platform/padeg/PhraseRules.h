#pragma once

#include <QString>

namespace Padeg {

// What the noun-phrase decliner needs to know of one kind of phrase (posts, departments).
// Arguments are lexicon keys.
class PhraseRules
{
public:
    virtual ~PhraseRules() = default;

    // Posts name people: masculine nouns and adjectives take the genitive for the accusative.
    virtual bool animate() const = 0;
    // A substantivised participle that heads the phrase and governs the words after it
    // (заведующий складом, исполняющий обязанности).
    virtual bool isGoverningWord(const QString &key) const = 0;
    // The first part of a compound noun that never changes (вице-президент, пресс-служба).
    virtual bool isFixedFirstPart(const QString &key) const = 0;
};

} // namespace Padeg
