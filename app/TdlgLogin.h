#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace Db {
struct LoginData;
}

namespace App {

// The login dialog: shows the database being opened and asks for user name, password and
// role.
class TdlgLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgLogin(const Db::LoginData &data, QWidget *parent = nullptr);

    void fill(Db::LoginData &data) const;

    // Shows the dialog modally; false when the user cancels.
    static bool ask(Db::LoginData &data, QWidget *parent = nullptr);

private:
    void buildLayout(const Db::LoginData &data);

    QLabel *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_role = nullptr;
};

} // namespace App
