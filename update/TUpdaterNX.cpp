/*
 * Checks an update mirror and hands an accepted release to the download dialog. CheckUpdate picks
 * a random mirror and fetches the size-limited version file. For a newer version it fetches the
 * manifest and its signature, and checkSignedRelease decides whether the release is offered. When
 * the user agrees, Update fills m_target and opens TdlgUpgrade, which reads the target, request,
 * network and time limit back from this object. Every outcome except an empty mirror address goes
 * through the replaceable UpdateUi callbacks.
 */
#include "TUpdaterNX.h"

#include "HttpFetch.h"
#include "InstallerFolder.h"
#include "TdlgUpgrade.h"
#include "UpdateError.h"
#include "UpdateTexts.h"
#include "VersionFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>

#include <limits>

namespace Update {

namespace {

// The address an installer wrote into the program's uninstall record.
QString uninstallUpdateUrl(const QString &title)
{
#ifdef Q_OS_WIN
    // Reads URLUpdateInfo from the native uninstall key named by the program's title with "_is1"
    // appended. An absent value reads as empty, which CheckUpdate turns into UpdateError.
    const QSettings record(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                       "Uninstall\\")
            + title + QStringLiteral("_is1"),
        QSettings::NativeFormat);
    return record.value(QStringLiteral("URLUpdateInfo")).toString();
#else
    Q_UNUSED(title)
    return QString(); // no uninstall record on this system
#endif
}

QUrl mirrorUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    return QUrl(trimmed.contains(QLatin1String("://")) ? trimmed
                                                       : QStringLiteral("http://") + trimmed);
}

// Everything after the host: the path with any query.
QString pathOf(const QUrl &mirror)
{
    return mirror.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment
                           | QUrl::FullyEncoded);
}

QString serverOf(const QUrl &mirror)
{
    return mirror.scheme() + QStringLiteral("://") + mirror.authority(QUrl::FullyEncoded);
}

} // namespace

UpdateUi messageBoxUi(const QString &title)
{
    UpdateUi ui;
    ui.warning = [title](const QString &text) { QMessageBox::warning(nullptr, title, text); };
    ui.confirm = [title](const QString &text) {
        return QMessageBox::question(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    ui.information = [title](const QString &text) {
        QMessageBox::information(nullptr, title, text);
    };
    ui.error = [title](const QString &text) { QMessageBox::critical(nullptr, title, text); };
    return ui;
}

TUpdaterNX::TUpdaterNX(const ProgramInfo &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_ui(messageBoxUi(program.title))
{
    setObjectName(QStringLiteral("UpdaterNX1"));
}

TUpdaterNX::~TUpdaterNX()
{
    // m_dialog is a QPointer, so a dialog already destroyed elsewhere leaves null here and nothing
    // is deleted twice.
    delete m_dialog; // it refers to this updater
}

std::optional<LongVersion> TUpdaterNX::StringToLongVersion(const QString &s)
{
    LongVersion version;
    QString rest = s;
    for (quint64 &part : version.parts) {
        qsizetype separator = rest.indexOf(QLatin1Char('.'));
        if (separator < 0)
            separator = rest.indexOf(QLatin1Char(','));
        const QString number = (separator < 0 ? rest : rest.left(separator)).trimmed();
        if (separator >= 0)
            rest = rest.mid(separator + 1);
        if (number.isEmpty())
            continue; // an empty part reads as 0
        for (const QChar c : number) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt; // no signs, no hexadecimal: digits only
        }
        bool ok = false;
        part = number.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return version;
}

QString TUpdaterNX::chooseMirror() const
{
    const int index = QRandomGenerator::global()->bounded(int(UpdateMirrorList.size()));
    return UpdateMirrorList.at(index);
}

QString TUpdaterNX::downloadFolder() const
{
    QString folder = MirrorDir;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TEMP");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // made absolute once: a later change of the working folder changes nothing
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

int TUpdaterNX::downloadLimitMs() const
{
    // The rate is raised to at least 1 so there is never a division by zero. Example: 48213517
    // signed bytes at 50000 bytes per second gives 964270 ms, plus 60000 grace, 1024270 ms;
    // results beyond the int range are clamped.
    const qint64 rate = qMax<qint64>(DownloadBytesPerSecond, 1);
    const qint64 limit = m_target.release.size * 1000 / rate + DownloadGraceMs;
    return int(qBound(qint64(0), limit, qint64(std::numeric_limits<int>::max())));
}

QNetworkRequest TUpdaterNX::request(const QUrl &url) const
{
    return Internal::makeRequest(url, m_program.title, TimeoutMs);
}

std::optional<QByteArray> TUpdaterNX::fetch(const QUrl &url, qint64 maxBytes, bool *tooLarge)
{
    return Internal::fetch(m_network, request(url), maxBytes, tooLarge);
}

QString TUpdaterNX::GetUrlContent(const QString &Server, const QString &URL, bool *tooLarge)
{
    // Server and URL are simply joined. A failed fetch and an oversized answer both give an empty
    // text, told apart only by tooLarge.
    const auto body = fetch(QUrl(Server + URL), maxVersionFileBytes, tooLarge);
    return body ? QString::fromUtf8(*body) : QString();
}

QString TUpdaterNX::fetchSignedRelease(const QString &setupName, ReleaseManifest &release)
{
    const auto manifest = fetch(m_target.manifestUrl, maxManifestBytes);
    // The signature is requested only once the manifest has arrived; if either one is absent, the
    // check ends with the same refusal.
    const auto signature = manifest ? fetch(m_target.signatureUrl, maxSignatureBytes)
                                    : std::nullopt;
    if (!manifest || !signature)
        return Texts::signatureNotConfirmed();
    ReleaseCheck check;
    check.publicKey = PublicKey;
    check.setupName = setupName;
    check.ownVersion = m_program.version;
    check.today = QDateTime::currentDateTimeUtc().date();
    check.maxAgeDays = MaxReleaseAgeDays;
    return checkSignedRelease(*manifest, *signature, check, release);
}

void TUpdaterNX::showMalformed(const QUrl &mirror)
{
    m_ui.warning(Texts::malformedVersionFile()
                     .arg(mirror.scheme(), mirror.authority(), pathOf(mirror), XMLFileName));
}

bool TUpdaterNX::CheckUpdate(bool SupressEqualMessage)
{
    // the folders of earlier downloads whose installers have ended
    Internal::removeFinishedDownloads(downloadFolder());
    // Old download folders are cleaned even when no mirror is configured; with no mirrors the
    // check answers false without any message.
    if (UpdateMirrorList.isEmpty())
        return false;
    fURLUpdateInfo = chooseMirror();
    // With uoUseUninsatllInfo, the uninstall record's address replaces the random choice outright,
    // even when it is empty.
    if (Options.testFlag(uoUseUninsatllInfo))
        fURLUpdateInfo = uninstallUpdateUrl(m_program.title);
    if (fURLUpdateInfo.trimmed().isEmpty())
        throw UpdateError(Texts::noUpdateAddress());

    const QUrl mirror = mirrorUrl(fURLUpdateInfo);
    const QString query = Options.testFlag(uoAntiCash)
                              ? QStringLiteral("?cashid=%1").arg(
                                  QRandomGenerator::global()->bounded(1000000000))
                              : QString();
    bool tooLarge = false;
    const QString answer = GetUrlContent(serverOf(mirror), pathOf(mirror) + XMLFileName + query,
                                         &tooLarge);
    // An answer over the size limit is reported as a malformed version file rather than an
    // unreachable mirror; an empty body counts as unreachable.
    if (tooLarge) {
        showMalformed(mirror);
        return false;
    }
    if (answer.isEmpty()) {
        m_ui.warning(Texts::mirrorUnavailable().arg(mirror.host()));
        return false;
    }
    const std::optional<VersionFile> file = parseVersionFile(answer);
    // a version part that is not a number, or an installer name with a folder in it, makes the
    // file as unusable as broken XML: warn and let the program start
    const std::optional<LongVersion> remote = file ? StringToLongVersion(file->version)
                                                   : std::nullopt;
    if (!file || !remote || (!file->setup.isEmpty() && !isBareFileName(file->setup))) {
        showMalformed(mirror);
        return false;
    }
    const LongVersion local = StringToLongVersion(m_program.version).value_or(LongVersion());
    const bool newer = *remote > local;
    if (newer && Options.testFlag(uoUpdateIfPresent)) {
        // the version file is not signed: only a release signed with the release key is
        // offered, under its signed version
        m_target.manifestUrl = QUrl(mirror.toString() + ManifestFileName + query);
        m_target.signatureUrl = QUrl(mirror.toString() + ManifestFileName
                                     + QLatin1String(Constants::signatureSuffix) + query);
        ReleaseManifest release;
        const QString refusal = fetchSignedRelease(file->setup, release);
        if (!refusal.isEmpty()) {
            m_ui.error(refusal);
            return false;
        }
        // The question names the signed version from the manifest, not the version file's text.
        if (m_ui.confirm(Texts::newVersionQuestion().arg(fURLUpdateInfo, release.version))) {
            // Without a setup name in the version file, m_target.fileName keeps its earlier value;
            // an empty one makes the dialog refuse to download.
            if (!file->setup.isEmpty())
                m_target.fileName = file->setup;
            m_target.url = QUrl(mirror.toString() + m_target.fileName);
            m_target.release = release;
            Update();
        }
    }
    // Compares texts, so "2025.03.14.2" and "2025.3.14.2" do not match here; a newer remote never
    // matches.
    if (file->version == m_program.version && Options.testFlag(uoShowEqualMessage)
        && !SupressEqualMessage)
        m_ui.information(Texts::newestVersion());
    return newer;
}

bool TUpdaterNX::Update()
{
    if (fURLUpdateInfo.isEmpty()) {
        m_ui.warning(Texts::noUpdateAddress());
        return true;
    }
    m_target.folder = downloadFolder();
    delete m_dialog;
    m_dialog = new TdlgUpgrade(*this);
    connect(m_dialog, &TdlgUpgrade::installerStarted, this, [this] { m_installerStarted = true; });
    m_dialog->show();
    // dialogOpened fires before the download starts so that receivers can attach to the dialog.
    // StartDownloading runs its own event loop and returns only after the download has ended.
    emit dialogOpened(m_dialog);
    m_dialog->StartDownloading();
    QApplication::processEvents();
    return true;
}

TdlgUpgrade *TUpdaterNX::dialog() const
{
    return m_dialog;
}

bool TUpdaterNX::installerStarted() const
{
    return m_installerStarted;
}

} // namespace Update
