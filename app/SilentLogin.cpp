#include "SilentLogin.h"

#include "AppTexts.h"
#include "KeyboardLayout.h"
#include "ProcessSetup.h"
#include "TdlgLogin.h"

#include "platform/db/Error.h"
#include "platform/db/ErrorChecks.h"
#include "platform/db/Transaction.h"

#include <QMessageBox>

namespace App {

LoginUi defaultLoginUi()
{
    LoginUi ui;
    ui.prompt = [](Db::LoginData &data) { return TdlgLogin::ask(data); };
    ui.showFailure = [](const QString &text) {
        QMessageBox::critical(nullptr, applicationTitle(), text);
    };
    ui.showWarning = [](const QString &text) {
        QMessageBox::warning(nullptr, applicationTitle(), text);
    };
    return ui;
}

namespace {

// False when the dialog is to follow; throws settings the dialog cannot mend (the client
// library, the dialect).
bool trySilently(Db::Database &database)
{
    try {
        database.open();
        return true;
    } catch (const Db::Error &error) {
        // settings and a database another copy holds: no login can mend them
        if (error.kind() == Db::ErrorKind::Settings || Db::isDatabaseInUse(error))
            throw;
        return false; // the stored parameters were refused: the dialog follows
    }
}

void openWithPrompt(Db::Database &database, const LoginUi &ui)
{
    database.setLoginPrompt(ui.prompt);
    database.setLoginPromptEnabled(true);
    activateKeyboardLayout(layoutUsEnglish);
    try {
        database.open();
    } catch (const Db::Error &error) {
        // a cancelled dialog carries no server text and ends the program without a box
        if (!error.serverMessage().isEmpty())
            ui.showFailure(error.serverMessage() + QLatin1Char('\n') + Texts::programWillClose());
    }
}

} // namespace

bool SilentLogin(Db::Database &database, Db::Transaction *defaultTransaction, const LoginUi &ui)
{
    database.setLoginPromptEnabled(false);
    try {
        if (!trySilently(database))
            openWithPrompt(database, ui);
    } catch (const Db::Error &error) {
        // a wrong client library or dialect in the alias, or the database held by another
        // copy of the program: a login cannot mend it
        ui.showFailure(error.userText() + QLatin1Char('\n') + Texts::programWillClose());
        return false;
    }
    if (!database.isConnected())
        return false;
    // the server connects without a role the login was not granted, and says nothing
    const QString role = database.settings().roleName.trimmed();
    if (!role.isEmpty() && database.currentRole().compare(role, Qt::CaseInsensitive) != 0
        && ui.showWarning)
        ui.showWarning(Texts::roleNotGranted().arg(role, database.currentUser()));
    if (defaultTransaction)
        defaultTransaction->start();
    activateKeyboardLayout(layoutRussian);
    return true;
}

} // namespace App
