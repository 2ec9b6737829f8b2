#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// Declension of patronymics (lower case in and out): -ич like a masculine noun (Ильич with
// the stressed -ом), -на like the first declension; anything else stays.
class PatronymicRules
{
public:
    static QString decline(const QString &patronymic, Case grammarCase);
    // Gender told by the ending, Unknown when it tells nothing.
    static Gender genderOf(const QString &patronymic);
};

} // namespace Padeg
