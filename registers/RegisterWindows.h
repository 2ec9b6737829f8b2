#pragma once

#include <QWidget>

#include <functional>

namespace Db {
class Database;
class Transaction;
}

namespace Registers {

// The tags of the main window's register actions these windows answer.
enum WindowTag { tagProtocol = 6, tagDic = 88 };

using WindowFactory = std::function<QWidget *()>;
using WindowRegistrar = std::function<void(int tag, WindowFactory factory)>;

// Hands the main window's dispatch the register windows of this library, each working on
// `database` and `transaction` (not owned; the data module outlives every window).
void registerWindows(const WindowRegistrar &registrar, Db::Database &database,
                     Db::Transaction &transaction);

} // namespace Registers
