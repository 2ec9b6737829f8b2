/*
 * Runs actions under try and catch and shows what they throw, either through a presenter that can
 * be replaced or through a critical message box. The presenter and the caption are function-local
 * statics, created on first use.
 */
#include "ErrorGuard.h"

#include "UserError.h"

#include <QApplication>
#include <QMessageBox>

namespace Ui {

namespace {

ErrorPresenter &presenter()
{
    static ErrorPresenter instance;
    return instance;
}

QString &caption()
{
    static QString instance;
    return instance;
}

} // namespace

void setErrorPresenter(ErrorPresenter replacement)
{
    presenter() = std::move(replacement);
}

void setMessageCaption(const QString &text)
{
    caption() = text;
}

QString messageCaption()
{
    // An empty caption falls back to the application's display name.
    return caption().isEmpty() ? QApplication::applicationDisplayName() : caption();
}

void showError(QWidget *parent, const QString &text)
{
    // An empty std::function tests false, so the message box is used.
    if (presenter()) {
        presenter()(parent, text);
        return;
    }
    QMessageBox::critical(parent, messageCaption(), text);
}

QString currentErrorText()
{
    try {
        // Rethrows the exception being handled in order to sort it by type. An exception that is
        // neither a UserError nor a std::exception leaves this function.
        throw;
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
    } catch (const UserError &error) {
        // A silent UserError shows nothing, but the call still returns false.
        if (!error.isSilent())
            showError(parent, error.text());
    } catch (const std::exception &) {
        // Other std::exception errors show their what() text through currentErrorText.
        showError(parent, currentErrorText());
    }
    return false;
}

} // namespace Ui
