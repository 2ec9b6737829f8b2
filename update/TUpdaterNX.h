#pragma once

#include "ReleaseManifest.h"
#include "UpdateConstants.h"

#include <QFlags>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <array>
#include <compare>
#include <functional>
#include <optional>

namespace Update {

class TdlgUpgrade;

// A version "year.month.day.build" as four plain numbers, major first.
struct LongVersion
{
    std::array<quint64, 4> parts{};
    auto operator<=>(const LongVersion &) const = default;
};

enum TUpdateOption {
    // a newer version on the mirror: ask the user and update
    uoUpdateIfPresent = 0x1,
    // the mirror's version text equals the program's: say so, unless the caller suppresses it
    uoShowEqualMessage = 0x2,
    // the mirror address comes from the program's uninstall record (Windows only)
    uoUseUninsatllInfo = 0x4,
    // a random query on the version file's address, so that no cache serves an old copy
    uoAntiCash = 0x8,
};
Q_DECLARE_FLAGS(TUpdateOptions, TUpdateOption)

// What the updater shows the user. Message boxes by default; tests replace them.
struct UpdateUi
{
    std::function<void(const QString &text)> warning;
    std::function<bool(const QString &text)> confirm; // OK and Cancel; true on OK
    std::function<void(const QString &text)> information;
    std::function<void(const QString &text)> error;
};
UpdateUi messageBoxUi(const QString &title);

// The running program as the updater sees it: its file version ("year.month.day.build", the
// date and build number of its build) and its title (the user agent, the boxes' title).
struct ProgramInfo
{
    QString version;
    QString title;
};

// Where an accepted update comes from and goes to.
struct UpdateTarget
{
    QUrl url;         // the mirror's address followed by the installer's file name
    QString fileName; // the installer's bare file name
    // the absolute folder under which each download makes a new private folder of its own
    QString folder;
    QUrl manifestUrl;
    QUrl signatureUrl;
    ReleaseManifest release; // the signed release the user accepted
};

// The update check: asks a mirror for the version file and, when its version is newer than the
// program's, for the signed release description; a release that is signed with the release key,
// newer and recent enough is offered under its signed version, and when the user agrees the
// download dialog opens. Lives on the user-interface thread; every request ends within
// TimeoutMs of silence, and small answers beyond their size limit are refused unread.
class TUpdaterNX : public QObject
{
    Q_OBJECT

public:
    explicit TUpdaterNX(const ProgramInfo &program, QObject *parent = nullptr);
    ~TUpdaterNX() override;

    // base addresses of the mirrors, each ending with "/"; one is chosen at random per check
    QStringList UpdateMirrorList;
    // the folder under which each download makes a private folder of its own; empty: the folder
    // named by TEMP, or the system's temporary folder
    QString MirrorDir;
    TUpdateOptions Options = {uoUpdateIfPresent, uoShowEqualMessage, uoUseUninsatllInfo};
    QString XMLFileName = QLatin1String(Constants::versionFileName);
    // the signed release description beside the version file, and its signature
    QString ManifestFileName = QLatin1String(Constants::manifestFileName);
    // the Ed25519 key that signs release manifests (32 raw bytes)
    QByteArray PublicKey;
    int TimeoutMs = 5000;
    // a release signed longer ago than this is not offered
    int MaxReleaseAgeDays = 365;
    // the download of the installer ends after its signed size at this rate plus the grace
    qint64 DownloadBytesPerSecond = 50 * 1000;
    int DownloadGraceMs = 60000;

    void setUi(const UpdateUi &ui) { m_ui = ui; }
    const UpdateUi &ui() const { return m_ui; }
    const ProgramInfo &program() const { return m_program; }
    const UpdateTarget &target() const { return m_target; }
    QNetworkAccessManager &network() { return m_network; }
    // A GET of `url` with the program's title as user agent and this updater's time-out.
    QNetworkRequest request(const QUrl &url) const;
    // The bytes of a small resource; nothing when it cannot be fetched within the time-out or
    // is longer than `maxBytes` (then `tooLarge` is set).
    std::optional<QByteArray> fetch(const QUrl &url, qint64 maxBytes, bool *tooLarge = nullptr);
    // How long the download of the accepted installer may take in all.
    int downloadLimitMs() const;

    // True when the mirror offers a newer version than the program's (with uoUpdateIfPresent:
    // a newer release whose signed description passes every check; a refused one is shown as
    // an error and answers false). Throws UpdateError "Не задан адрес обновления" when the
    // chosen mirror address is empty; every other failure is a warning and answers false.
    bool CheckUpdate(bool SupressEqualMessage);
    // Shows the download dialog and starts the download at once. Answers true.
    bool Update();
    // The body of `URL` (path and query) on `Server` ("scheme://host[:port]"); empty when it
    // cannot be fetched or is longer than the version file may be (then `tooLarge` is set).
    QString GetUrlContent(const QString &Server, const QString &URL, bool *tooLarge = nullptr);
    // The four numbers of a version text ("." or "," between them; fewer than four repeat the
    // last; an empty part is 0). Nothing when a part is not a whole number.
    static std::optional<LongVersion> StringToLongVersion(const QString &s);

    // The dialog of the last Update while it is open.
    TdlgUpgrade *dialog() const;
    // Whether the verified installer has been started: the program has to end.
    bool installerStarted() const;

signals:
    // the download dialog is shown and its download starts now
    void dialogOpened(Update::TdlgUpgrade *dialog);

private:
    QString chooseMirror() const;
    QString downloadFolder() const;
    void showMalformed(const QUrl &mirror);
    // the signed release beside the version file, or the message that refuses it
    QString fetchSignedRelease(const QString &setupName, ReleaseManifest &release);

    ProgramInfo m_program;
    UpdateUi m_ui;
    QNetworkAccessManager m_network;
    QString fURLUpdateInfo;
    UpdateTarget m_target;
    QPointer<TdlgUpgrade> m_dialog;
    bool m_installerStarted = false;
};

} // namespace Update

Q_DECLARE_OPERATORS_FOR_FLAGS(Update::TUpdateOptions)
