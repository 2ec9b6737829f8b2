/*
 * Thin wrappers over QMessageBox for the framework's prompts, all titled with Ui::messageCaption,
 * plus a conflict handler installed on a dataset. askSaveChanges maps Yes, No and anything else to
 * Save, Discard and Keep. askOnEditConflict registers a closure that later asks the user how to
 * resolve a row that someone else changed or deleted.
 */
#include "MessageBoxes.h"

#include "FrameworkTexts.h"

#include "platform/db/DataSet.h"
#include "platform/ui/UserError.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace Framework {

bool askConfirmation(QWidget *parent, const QString &text)
{
    // Any result other than Yes, including closing the box, counts as no.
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
    // One title picks the singular text; otherwise the quoted titles are joined with a comma and a
    // space. An empty list gets the plural text with nothing filled in.
    const QString text = windowTitles.size() == 1
                             ? Texts::saveChangesInWindow().arg(quoted.first())
                             : Texts::saveChangesInWindows().arg(quoted.join(QStringLiteral(", ")));
    switch (QMessageBox::question(parent, Ui::messageCaption(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes: return SaveAnswer::Save;
    case QMessageBox::No: return SaveAnswer::Discard;
    // Cancel, Esc and closing the box all give Keep.
    default: return SaveAnswer::Keep;
    }
}

void askOnEditConflict(Db::DataSet *dataSet, QWidget *parent)
{
    // The handler runs later, when the parent may already be gone; the QPointer turns a deleted
    // parent into null, so the box is then shown without a parent.
    QPointer<QWidget> owner(parent);
    dataSet->setConflictHandler([owner](Db::DataSet &, bool rowGone) {
        QMessageBox box(QMessageBox::Warning, Ui::messageCaption(),
                        rowGone ? Texts::rowDeletedMeanwhile() : Texts::rowChangedMeanwhile(),
                        QMessageBox::NoButton, owner);
        QPushButton *reread = box.addButton(Texts::rereadRow(), QMessageBox::AcceptRole);
        // Writing the user's own changes is offered only while the row still exists.
        QPushButton *mine = rowGone ? nullptr
                                    : box.addButton(Texts::writeMyChanges(),
                                                    QMessageBox::ApplyRole);
        // Cancel is the escape button. It leads to a silent UserError instead of a choice, so the
        // row stays in edit.
        QPushButton *keep = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(reread);
        box.setEscapeButton(keep);
        box.exec();
        if (box.clickedButton() == reread)
            return Db::DataSet::ConflictChoice::Reread;
        if (mine && box.clickedButton() == mine)
            return Db::DataSet::ConflictChoice::WriteMine;
        // the user has been told and keeps the row in edit
        throw Ui::UserError::silent();
    });
}

} // namespace Framework
