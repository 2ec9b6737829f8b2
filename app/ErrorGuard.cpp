/*
 * Shows errors to the user and turns exceptions into text. showError goes through a replaceable
 * presenter held in a function-local static, else a critical message box. runGuarded runs an
 * action and reports whatever standard exception escapes it.
 */
#include "ErrorGuard.h"

#include "ProcessSetup.h"
#include "UserError.h"

#include "platform/db/Error.h"
#include "platform/report/ReportError.h"

#include <QMessageBox>

namespace App {

namespace {

ErrorPresenter &presenter()
{
    static ErrorPresenter instance;
    return instance;
}

} // namespace

void setErrorPresenter(ErrorPresenter replacement)
{
    presenter() = std::move(replacement);
}

void showError(QWidget *parent, const QString &text)
{
    if (presenter()) {
        presenter()(parent, text);
        return;
    }
    QMessageBox::critical(parent, applicationTitle(), text);
}

QString currentErrorText()
{
    try {
        // Rethrows the exception being handled, so this may only be called inside a catch block.
        // Types not listed here propagate to the caller.
        throw;
    } catch (const Db::Error &error) {
        return error.userText();
    } catch (const UserError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

bool runGuarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Rpt::ReportError &error) {
        // a report's silent abort: the operation ends and nobody is told
        if (!error.isSilent())
            showError(parent, error.userText());
        return false;
    } catch (const std::exception &) {
        showError(parent, currentErrorText());
        return false;
    }
}

} // namespace App
