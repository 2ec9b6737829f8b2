#pragma once

#include "PhraseRules.h"

namespace Padeg {

// Posts (job titles): "главный бухгалтер", "заведующий складом", "инженер-сметчик".
class PostRules : public PhraseRules
{
public:
    bool animate() const override { return true; }
    bool isGoverningWord(const QString &key) const override;
    bool isFixedFirstPart(const QString &key) const override;
};

} // namespace Padeg
