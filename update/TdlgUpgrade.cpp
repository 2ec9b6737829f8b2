#include "TdlgUpgrade.h"

#include "ReleaseManifest.h"
#include "TUpdaterNX.h"
#include "UpdateTexts.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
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
    const QString path = QDir(m_updater.target().folder).filePath(m_updater.target().fileName);
    ReleaseManifest release;
    QString refusal = m_updater.target().fileName.isEmpty() ? Texts::downloadFailed()
                                                            : checkRelease(release);
    if (refusal.isEmpty() && !m_cancelled)
        refusal = download(release, path);
    if (m_cancelled)
        return; // the user closed the dialog: nothing to say, nothing started
    if (!refusal.isEmpty()) {
        m_updater.ui().error(refusal);
        return;
    }
    startInstaller(path);
}

QString TdlgUpgrade::checkRelease(ReleaseManifest &release)
{
    const UpdateTarget &target = m_updater.target();
    OnProgress(0, 0, Texts::findingResource(), target.manifestUrl.toDisplayString());
    const auto manifest = m_updater.fetch(target.manifestUrl);
    const auto signature = manifest ? m_updater.fetch(target.signatureUrl) : std::nullopt;
    if (!manifest || !signature)
        return Texts::signatureNotConfirmed();
    return checkSignedRelease(*manifest, *signature, m_updater.PublicKey, target.fileName,
                              m_updater.program().version, release);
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

QString TdlgUpgrade::download(const ReleaseManifest &release, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Texts::downloadFailed();
    // nothing downloaded is executable before it has been checked
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCryptographicHash hash(QCryptographicHash::Sha256);

    std::unique_ptr<QNetworkReply> reply(
        m_updater.network().get(m_updater.request(m_updater.target().url)));
    m_reply = reply.get();
    m_total = 0;
    watch(m_reply);
    const auto take = [&] {
        const QByteArray data = reply->readAll();
        hash.addData(data);
        if (file.write(data) != data.size())
            reply->abort();
    };
    connect(m_reply, &QNetworkReply::readyRead, this, take);
    QEventLoop loop;
    connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    take();
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        file.cancelWriting();
        return Texts::downloadFailed();
    }
    OnProgress(file.size(), m_total, Texts::endDownload(), QDir::toNativeSeparators(path));
    if (hash.result() != release.sha256) {
        file.cancelWriting();
        return Texts::fileDoesNotMatch();
    }
    return file.commit() ? QString() : Texts::downloadFailed();
}

void TdlgUpgrade::startInstaller(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                    | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // the installer runs on its own; a failure to start it is not reported
    QProcess::startDetached(path, {QStringLiteral("/silent"), QStringLiteral("/NOCANCEL")},
                            QFileInfo(path).absolutePath());
    emit installerStarted();
    close();
}

void TdlgUpgrade::closeEvent(QCloseEvent *event)
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    QDialog::closeEvent(event);
}

} // namespace Update
