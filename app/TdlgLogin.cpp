/*
 * Shows the database name as selectable read-only text and edit fields pre-filled from the given
 * login data. ask runs the dialog modally and copies the user name, password and role back only
 * when OK is pressed; on Cancel the data stays untouched. fill never changes the database name.
 */
#include "TdlgLogin.h"

#include "AppTexts.h"

#include "platform/db/Database.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace App {

TdlgLogin::TdlgLogin(const Db::LoginData &data, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgLogin"));
    setWindowTitle(Texts::loginTitle());
    buildLayout(data);
}

void TdlgLogin::buildLayout(const Db::LoginData &data)
{
    m_database = new QLabel(data.databaseName, this);
    m_database->setObjectName(QStringLiteral("database"));
    m_database->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The password field hides its characters.
    m_user = new QLineEdit(data.userName, this);
    m_user->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(data.password, this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_role = new QLineEdit(data.roleName, this);
    m_role->setObjectName(QStringLiteral("roleName"));

    auto *form = new QFormLayout;
    form->addRow(Texts::loginDatabase(), m_database);
    form->addRow(Texts::loginUser(), m_user);
    form->addRow(Texts::loginPassword(), m_password);
    form->addRow(Texts::loginRole(), m_role);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // When the user name is already known the cursor starts in the password field; otherwise it
    // starts in the user name field.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    (data.userName.isEmpty() ? m_user : m_password)->setFocus();
}

void TdlgLogin::fill(Db::LoginData &data) const
{
    data.userName = m_user->text();
    data.password = m_password->text();
    data.roleName = m_role->text();
}

bool TdlgLogin::ask(Db::LoginData &data, QWidget *parent)
{
    TdlgLogin dialog(data, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog writes back, so a cancelled login keeps the caller's values.
    dialog.fill(data);
    return true;
}

} // namespace App
