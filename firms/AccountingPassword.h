#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace Firms {

// The password of the accounting service's user. It lives in the desktop's secret store;
// where no store answers, the user is asked once per session and it is held in memory only.
// It is never logged, shown or written to the settings.
class AccountingPassword
{
public:
    // The password for `user` at `service`: from this session, the secret store, else asked
    // (and then put into the store). Nothing when the user cancels.
    static std::optional<QString> obtain(QWidget *parent, const QString &service,
                                         const QString &user);
    // Forgets a password the service refused, here and in the store.
    static void forget(const QString &service, const QString &user);

    // How the user is asked; the default is a password dialog. Batch runs and tests set it.
    using Asker = std::function<std::optional<QString>(QWidget *parent, const QString &prompt)>;
    static void setAsker(Asker asker);
    // Whether the secret store is used (off where no desktop session runs).
    static void setStoreEnabled(bool enabled);
};

} // namespace Firms
