#pragma once

namespace Db {

class Error;

// The database file is held by the embedded engine of another process (another copy of the
// program has it open): no login can change that.
bool isDatabaseInUse(const Error &error);

} // namespace Db
