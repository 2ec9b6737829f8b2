#pragma once

#include "framework/WindowDeclaration.h"

#include <functional>

namespace Firms {

// What the firm register shows and writes: the firm query with its look-up lists and the
// five detail queries with theirs, and the grids. `months` gives the months selector's value
// for the dues billed for the months chosen.
Framework::DeclaredWindow firmWindow(const std::function<int()> &months);

// The firm query's statements.
QString firmSelectSql();
QString firmRefreshSql();

} // namespace Firms
