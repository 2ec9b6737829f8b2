#pragma once

#include "platform/db/Database.h"

#include <functional>

namespace Db {
class Transaction;
}

namespace App {

// What the login shows the user: the login dialog and the modal box of a refused login.
struct LoginUi
{
    Db::Database::LoginPrompt prompt;
    std::function<void(const QString &text)> showFailure;
    // A warning the program goes on after (a role the login was not granted).
    std::function<void(const QString &text)> showWarning;
};

// The login dialog and a critical message box.
LoginUi defaultLoginUi();

// Opens the connection: silently with the stored parameters first, then through the login
// dialog (US-English keyboard while it is shown). A refusal with the server's text shows it
// followed by a line of its own "Программа будет закрыта."; a cancelled dialog shows nothing.
// Settings no login can mend (the client library, the SQL dialect) are shown the same way
// without the dialog.
// A role asked for in the settings that the server did not give the login (it was not
// granted) is named at once with showWarning; the program goes on without it.
// On success starts `defaultTransaction` (when given) and switches the keyboard to Russian.
// Errors other than the database layer's are not caught. Returns whether the connection is
// open.
bool SilentLogin(Db::Database &database, Db::Transaction *defaultTransaction = nullptr,
                 const LoginUi &ui = defaultLoginUi());

} // namespace App
