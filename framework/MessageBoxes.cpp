#include "MessageBoxes.h"

#include <QMessageBox>

namespace Framework {

bool askConfirmation(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, Ui::messageCaption(), text,
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void showInformation(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, Ui::messageCaption(), text);
}

} // namespace Framework
