#pragma once

#include <QDialog>

class QCloseEvent;
class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;

#include <memory>

namespace Update {

class TUpdaterNX;
struct ReleaseManifest;
namespace Internal {
class InstallerFolder;
}

// "Обновление программы": fetches the installer of the updater's accepted release into a new
// private folder, shows the progress, stops as soon as more bytes come than were signed or the
// time for the signed size has run out, checks the installer against the signed description
// and starts it from that folder with "/silent /NOCANCEL". Downloaded code is never started
// unchecked; a failure, a start that fails included, is shown and the dialog stays open with its
// button disabled until the user closes it (closing it cancels a running download).
class TdlgUpgrade : public QDialog
{
    Q_OBJECT

public:
    // `updater` is not owned; it deletes its dialog when it ends.
    explicit TdlgUpgrade(TUpdaterNX &updater, QWidget *parent = nullptr);
    ~TdlgUpgrade() override;

    QLabel *InfoLabel = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;

    // Downloads, checks and starts the installer; the click handler of Button1.
    void StartDownloading();
    // Where the last download was written; empty before the first.
    const QString &installerPath() const { return m_installerPath; }
    // The progress of the download: bytes so far, the total (0 when unknown), the state and the
    // address or type it concerns.
    void OnProgress(qint64 ulProgress, qint64 ulProgressMax, const QString &status,
                    const QString &statusText);

signals:
    // the texts of InfoLabel and Label1 after each progress step
    void progressShown(const QString &info, const QString &count);
    // the verified installer has been started: the program ends now
    void installerStarted();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    QString download(const ReleaseManifest &release, Internal::InstallerFolder &folder);
    void watch(QNetworkReply *reply);
    QString startInstaller(Internal::InstallerFolder &folder);

    TUpdaterNX &m_updater;
    QNetworkReply *m_reply = nullptr; // the running download; owned by the download step
    qint64 m_total = 0; // the size the server announced; 0 when unknown
    QString m_installerPath;
    bool m_cancelled = false;
};

} // namespace Update
