/*
 * Gets the accounting service's password for a user by trying three sources in order: a cache for
 * this process, the desktop's secret store through QtKeychain, and then the user. A password the
 * user types is written back to the store. All state sits in one function-local static Session:
 * the cache, an optional replacement asker, and a store switch that is decided on first use unless
 * set before. Store jobs run synchronously by spinning a local event loop, so every call blocks
 * until the store answers.
 */
#include "AccountingPassword.h"

#include "FirmTexts.h"

#include <QEventLoop>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>

#include <qt6keychain/keychain.h>

namespace Firms {

namespace {

// The one service name that every store entry is filed under; the entries themselves are told
// apart by the key from keyOf.
const QString storeService = QStringLiteral("ВИРДА 1С");

struct Session
{
    QHash<QString, QString> passwords; // by service and user; this process only
    AccountingPassword::Asker asker;
    // Unset until the store is first needed; setStoreEnabled fixes it in advance and skips the
    // environment check.
    std::optional<bool> storeEnabled;
};

Session &session()
{
    static Session held;
    return held;
}

// For example, user "buh" at service "srv" gives the key "buh@srv", which is used both for the
// cache and for the store entry.
QString keyOf(const QString &service, const QString &user)
{
    return user + QLatin1Char('@') + service;
}

bool storeEnabled()
{
    // Decided once per process: a bus address set or cleared later is not noticed.
    if (!session().storeEnabled) // a secret store answers on the desktop's session bus
        session().storeEnabled = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    return *session().storeEnabled;
}

// Blocks until the job finishes. Auto-delete is off because the job is a stack object owned by the
// caller, which reads its result after this returns.
void runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// Any store error, a missing entry included, gives nothing, so obtain falls through to asking the
// user.
std::optional<QString> fromStore(const QString &key)
{
    if (!storeEnabled())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(storeService);
    job.setKey(key);
    runJob(job);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

void toStore(const QString &key, const QString &password)
{
    if (!storeEnabled())
        return;
    QKeychain::WritePasswordJob job(storeService);
    job.setKey(key);
    job.setTextData(password);
    runJob(job); // a store that refuses leaves the password in this session only
}

// Cancel gives nothing. Accepting an empty field gives an empty password, which obtain caches and
// stores like any other.
std::optional<QString> askUser(QWidget *parent, const QString &prompt)
{
    bool accepted = false;
    const QString password = QInputDialog::getText(parent, Texts::accountingLogin(), prompt,
                                                   QLineEdit::Password, QString(), &accepted);
    if (!accepted)
        return std::nullopt;
    return password;
}

} // namespace

// A password found in the store is cached but not written back. One that is asked for goes to both
// the store and the cache. A cancelled prompt caches nothing, so the next call asks again.
std::optional<QString> AccountingPassword::obtain(QWidget *parent, const QString &service,
                                                  const QString &user)
{
    const QString key = keyOf(service, user);
    if (session().passwords.contains(key))
        return session().passwords.value(key);
    std::optional<QString> password = fromStore(key);
    if (!password) {
        // An asker installed through setAsker takes precedence; otherwise the plain password
        // dialog is used.
        const Asker &asker = session().asker ? session().asker : Asker(askUser);
        password = asker(parent, Texts::accountingPasswordPrompt().arg(user, service));
        if (!password)
            return std::nullopt;
        toStore(key, *password);
    }
    session().passwords.insert(key, *password);
    return password;
}

// The cache entry is dropped even when the store is off. The result of the store deletion is not
// checked.
void AccountingPassword::forget(const QString &service, const QString &user)
{
    const QString key = keyOf(service, user);
    session().passwords.remove(key);
    if (!storeEnabled())
        return;
    QKeychain::DeletePasswordJob job(storeService);
    job.setKey(key);
    runJob(job);
}

void AccountingPassword::setAsker(Asker asker)
{
    session().asker = std::move(asker);
}

// Calling this before the first obtain or forget means the bus address is never looked at.
void AccountingPassword::setStoreEnabled(bool enabled)
{
    session().storeEnabled = enabled;
}

} // namespace Firms
