#include "MessageBoxes.h"

#include "FrameworkTexts.h"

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

SaveAnswer askSaveChanges(QWidget *parent, const QStringList &windowTitles)
{
    QStringList quoted;
    for (const QString &title : windowTitles)
        quoted.append(Texts::quoted().arg(title));
    const QString text = windowTitles.size() == 1
                             ? Texts::saveChangesInWindow().arg(quoted.first())
                             : Texts::saveChangesInWindows().arg(quoted.join(QStringLiteral(", ")));
    switch (QMessageBox::question(parent, Ui::messageCaption(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes: return SaveAnswer::Save;
    case QMessageBox::No: return SaveAnswer::Discard;
    default: return SaveAnswer::Keep;
    }
}

} // namespace Framework
