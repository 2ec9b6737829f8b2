/*
 * Downloads the installer of the release accepted in TUpdaterNX into a fresh InstallerFolder and
 * starts it. StartDownloading creates the folder and calls download. download streams the reply
 * into the folder while hashing it, cuts it off past the signed size or the time limit, then
 * compares size and SHA-256 with the manifest before startInstaller runs it. watch and OnProgress
 * keep the labels and bar current. closeEvent aborts the running reply through m_reply and marks
 * the attempt cancelled.
 */
#include "TdlgUpgrade.h"

#include "InstallerFolder.h"
#include "ReleaseManifest.h"
#include "TUpdaterNX.h"
#include "UpdateTexts.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace Update {

TdlgUpgrade::TdlgUpgrade(TUpdaterNX &updater, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("dlgUpgrade"));
    setWindowTitle(Texts::dialogTitle());
    buildLayout();
    connect(Button1, &QPushButton::clicked, this, [this] { StartDownloading(); });
    setFixedSize(460, 170);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TdlgUpgrade::~TdlgUpgrade() = default;

void TdlgUpgrade::buildLayout()
{
    InfoLabel = new QLabel(QStringLiteral("InfoLabel"), this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setAlignment(Qt::AlignCenter);
    InfoLabel->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("0/0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Button1 = new QPushButton(Texts::updateButton(), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel, 1);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
}

void TdlgUpgrade::OnProgress(qint64 ulProgress, qint64 ulProgressMax, const QString &status,
                             const QString &statusText)
{
    const int intMax = std::numeric_limits<int>::max();
    // The bar works in int, so both values are clamped to its maximum, while Label1 shows the full
    // 64-bit counts; a maximum of 0 shows a busy bar.
    ProgressBar1->setRange(0, int(qMin(ulProgressMax, qint64(intMax))));
    ProgressBar1->setValue(int(qMin(ulProgress, qint64(intMax))));
    Label1->setText(Texts::byteCount().arg(ulProgress).arg(ulProgressMax));
    InfoLabel->setText(Texts::statusLine().arg(status, statusText));
    emit progressShown(InfoLabel->text(), Label1->text());
}

void TdlgUpgrade::StartDownloading()
{
    Button1->setEnabled(false);
    m_cancelled = false;
    const UpdateTarget &target = m_updater.target();
    OnProgress(0, 0, Texts::findingResource(), target.url.toDisplayString());
    std::unique_ptr<Internal::InstallerFolder> folder;
    // A folder is created only for a named installer with a positive signed size; otherwise the
    // download is refused before any request is made.
    if (!target.fileName.isEmpty() && target.release.size > 0)
        folder = Internal::InstallerFolder::create(target.folder);
    if (!folder) {
        m_updater.ui().error(Texts::downloadFailed());
        return;
    }
    QString refusal = download(target.release, *folder);
    // The installer starts only after download returns no refusal and the user has not cancelled.
    // Closing the dialog aborts the reply, and the failure that follows is kept unshown below.
    if (refusal.isEmpty() && !m_cancelled)
        refusal = startInstaller(*folder);
    if (m_cancelled || !refusal.isEmpty())
        folder->remove(); // nothing unchecked or unstarted is left behind
    if (m_cancelled)
        return; // the user closed the dialog: nothing to say, nothing started
    if (!refusal.isEmpty()) {
        m_updater.ui().error(refusal);
        return;
    }
    // installerStarted is emitted before close(), so the updater's flag is set before the dialog
    // goes away.
    emit installerStarted();
    close();
}

void TdlgUpgrade::watch(QNetworkReply *reply)
{
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this, reply] {
        OnProgress(0, 0, Texts::connecting(), reply->url().toDisplayString());
    });
    connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
        OnProgress(0, 0, Texts::sendingRequest(), reply->url().toDisplayString());
    });
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &url) {
        OnProgress(0, 0, Texts::redirecting(), url.toDisplayString());
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        OnProgress(0, 0, Texts::typeAvailable(),
                   reply->header(QNetworkRequest::ContentTypeHeader).toString());
    });
    // The flag is shared by the lambda's copies; after the first chunk it switches the status from
    // the first-bytes text to the running one.
    auto started = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, started](qint64 received, qint64) {
                if (received == 0)
                    return;
                // the size the server announced; the reply's own total becomes the byte count
                // at the end of a download of unknown size
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                m_total = length.isValid() ? length.toLongLong() : 0;
                OnProgress(received, m_total,
                           *started ? Texts::downloading() : Texts::beginDownload(),
                           reply->url().toDisplayString());
                *started = true;
            });
}

QString TdlgUpgrade::download(const ReleaseManifest &release, Internal::InstallerFolder &folder)
{
    const UpdateTarget &target = m_updater.target();
    if (!folder.createFile(target.fileName))
        return Texts::downloadFailed();
    m_installerPath = folder.filePath();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    bool failed = false;
    bool oversize = false;

    // The reply is owned here and deleted when download returns. Because the reply is the
    // time-out's context, this also drops the time-out below.
    std::unique_ptr<QNetworkReply> reply(m_updater.network().get(m_updater.request(target.url)));
    // m_reply lets closeEvent abort this reply while the nested loop runs; it is cleared before
    // every return after the loop.
    m_reply = reply.get();
    m_total = 0;
    watch(m_reply);
    const auto stop = [&](bool &flag) {
        flag = true;
        reply->abort();
    };
    // more bytes than were signed, announced or arrived, end the download at once
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [&] {
        // A Content-Length above the signed size stops the download before its body is read.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > release.size && !oversize)
            stop(oversize);
    });
    const auto take = [&] {
        if (failed || oversize)
            return;
        // Reading one byte past what the signed size still allows proves an oversize without
        // taking more. Example: signed 100, written 95: up to 6 bytes are read, and 6 give 101 >
        // 100, so the download stops as oversize.
        const QByteArray data = reply->read(release.size - written + 1);
        if (written + data.size() > release.size)
            return stop(oversize);
        hash.addData(data);
        written += data.size();
        if (!folder.write(data))
            stop(failed);
    };
    connect(m_reply, &QNetworkReply::readyRead, this, take);
    QEventLoop loop;
    connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // a download that trickles is cut when the time for its signed size has run out
    QTimer::singleShot(m_updater.downloadLimitMs(), m_reply, [&] { stop(failed); });
    // The loop runs only for an unfinished reply, because a reply that has already finished will
    // not emit finished again.
    if (!reply->isFinished())
        loop.exec();
    // Bytes left unread when finished arrives are taken here under the same size check.
    while (reply->bytesAvailable() > 0 && !failed && !oversize)
        take();
    m_reply = nullptr;
    // The checks run in order: oversize first, then transfer failure (including time-out and
    // abort), then size and hash against the manifest. Only after all pass is the file finished.
    if (oversize)
        return Texts::fileDoesNotMatch();
    if (failed || reply->error() != QNetworkReply::NoError)
        return Texts::downloadFailed();
    OnProgress(written, m_total, Texts::endDownload(), QDir::toNativeSeparators(m_installerPath));
    if (written != release.size || hash.result() != release.sha256)
        return Texts::fileDoesNotMatch();
    return folder.finishFile() ? QString() : Texts::downloadFailed();
}

QString TdlgUpgrade::startInstaller(Internal::InstallerFolder &folder)
{
    const QString failure = folder.start({QStringLiteral("/silent"), QStringLiteral("/NOCANCEL")});
    return failure.isEmpty() ? QString() : Texts::installerNotStarted().arg(failure);
}

void TdlgUpgrade::closeEvent(QCloseEvent *event)
{
    // The flag is set before the abort, so StartDownloading sees the cancel when the aborted reply
    // ends download.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    QDialog::closeEvent(event);
}

} // namespace Update
