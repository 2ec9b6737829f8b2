#pragma once

#include "platform/grid/Column.h"

namespace Registers {

// A grid column `characters` wide in the program's font (at least room for a short title),
// titled by its field.
Grid::Column columnOf(const QString &field, int characters = 0);

} // namespace Registers
