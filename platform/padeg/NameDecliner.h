#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// Declines a person's full name, keeping initials, spacing, capitals and "ё" as written.
class NameDecliner
{
public:
    static QString decline(const QString &fullName, Case grammarCase);
};

} // namespace Padeg
