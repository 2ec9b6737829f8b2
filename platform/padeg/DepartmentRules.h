#pragma once

#include "PhraseRules.h"

namespace Padeg {

// Names of departments: "отдел кадров", "производственно-технический отдел", "бухгалтерия".
class DepartmentRules : public PhraseRules
{
public:
    bool animate() const override { return false; }
    bool isGoverningWord(const QString &key) const override;
    bool isFixedFirstPart(const QString &key) const override;
};

} // namespace Padeg
