#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Update::Internal {

// A new private folder (mode 0700, made by the program) for one download of the installer,
// under a base folder whose path is made absolute once. Every later step goes through the
// folder's open descriptor: the installer is created in it exclusively, checked, made
// executable and started from it, so nothing planted at a name (a link, a link chain re-pointed
// meanwhile, a folder) and no change of the working folder can make another file written or
// started. A lock in the folder, held while it is in use and then by the started installer,
// keeps a later start from removing it before the installer has ended.
class InstallerFolder
{
public:
    ~InstallerFolder(); // closes the descriptors; the folder stays (see remove)
    InstallerFolder(const InstallerFolder &) = delete;
    InstallerFolder &operator=(const InstallerFolder &) = delete;

    // A new folder named "virda-update-XXXXXX" under `base`; nothing when it cannot be made.
    static std::unique_ptr<InstallerFolder> create(const QString &base);

    // the folder's absolute path, as it was made
    const QString &path() const { return m_path; }
    QString filePath() const;

    // Creates the installer `name` (a bare file name) for writing, readable by its owner only.
    bool createFile(const QString &name);
    bool write(const QByteArray &data);
    // Closes the written file and makes it executable by its owner; false when the folder no
    // longer holds that very file.
    bool finishFile();
    // Starts the finished file with `arguments`, its working folder this folder, detached from
    // the program. An empty text when it runs, else the system's reason why it could not start.
    QString start(const QStringList &arguments);
    // Removes what the program put in the folder and the folder itself (a failed download).
    void remove();

private:
    InstallerFolder() = default;

    QString m_path;
    QByteArray m_name; // the installer's name in the file system's encoding
    int m_dir = -1;
    int m_lock = -1;
    int m_file = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// Removes the download folders under `base` that no download and no installer uses any more:
// real folders of this user named like the ones above, whose lock nobody holds.
void removeFinishedDownloads(const QString &base);

} // namespace Update::Internal
