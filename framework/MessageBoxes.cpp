#include "MessageBoxes.h"

#include "platform/db/Error.h"
#include "platform/report/ReportError.h"

#include <QApplication>
#include <QMessageBox>

namespace Framework {

bool askConfirmation(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void showInformation(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

bool runGuarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Db::Error &error) {
        if (error.kind() != Db::ErrorKind::Declined) // the user has just said no
            showError(parent, error.userText());
    } catch (const Rpt::ReportError &error) {
        if (!error.isSilent()) // a report's silent abort tells nobody
            showError(parent, error.userText());
    } catch (const std::exception &error) {
        showError(parent, QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace Framework
