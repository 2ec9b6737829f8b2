#include "InstallerFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Update::Internal {

namespace {

const char folderPrefix[] = "virda-update-";
const char lockName[] = ".lock";

void closeDescriptor(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// A folder that only this user can enter: ours, no link, nobody else's rights.
bool isPrivateFolder(int descriptor)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

// Writes the whole of `value` into a pipe; used between fork and exec, where only
// async-signal-safe calls are allowed.
void report(int pipe, int value)
{
    ssize_t written;
    do
        written = ::write(pipe, &value, sizeof value);
    while (written < 0 && errno == EINTR);
}

} // namespace

InstallerFolder::~InstallerFolder()
{
    closeDescriptor(m_file);
    closeDescriptor(m_lock);
    closeDescriptor(m_dir);
}

std::unique_ptr<InstallerFolder> InstallerFolder::create(const QString &base)
{
    std::unique_ptr<InstallerFolder> folder(new InstallerFolder);
    // resolved against the working folder now and never again
    QByteArray name = QFile::encodeName(QDir::cleanPath(QFileInfo(base).absoluteFilePath())
                                        + QLatin1Char('/') + QLatin1String(folderPrefix)
                                        + QLatin1String("XXXXXX"));
    if (!::mkdtemp(name.data()))
        return nullptr;
    folder->m_path = QFile::decodeName(name);
    folder->m_dir = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder->m_dir < 0 || !isPrivateFolder(folder->m_dir)) {
        ::rmdir(name.constData());
        return nullptr;
    }
    folder->m_lock = ::openat(folder->m_dir, lockName,
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (folder->m_lock < 0 || ::flock(folder->m_lock, LOCK_EX | LOCK_NB) != 0) {
        folder->remove();
        return nullptr;
    }
    return folder;
}

QString InstallerFolder::filePath() const
{
    return m_path + QLatin1Char('/') + QFile::decodeName(m_name);
}

bool InstallerFolder::createFile(const QString &name)
{
    if (m_file >= 0 || !m_name.isEmpty())
        return false;
    m_name = QFile::encodeName(name);
    if (m_name.isEmpty() || m_name.contains('/') || m_name == "." || m_name == ".."
        || m_name == lockName)
        return false;
    // nothing written here is executable before it has been checked
    m_file = ::openat(m_dir, m_name.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat status;
    if (m_file < 0 || ::fstat(m_file, &status) != 0)
        return false;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return true;
}

bool InstallerFolder::write(const QByteArray &data)
{
    const char *at = data.constData();
    qint64 left = data.size();
    while (left > 0 && m_file >= 0) {
        const ssize_t written = ::write(m_file, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return left == 0;
}

bool InstallerFolder::finishFile()
{
    if (m_file < 0 || ::close(m_file) != 0) {
        m_file = -1;
        return false;
    }
    // a file cannot be started while it is open for writing: open it again for reading and
    // make sure that the name still holds the file written
    m_file = ::openat(m_dir, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    const bool same = m_file >= 0 && ::fstat(m_file, &status) == 0 && S_ISREG(status.st_mode)
                      && quint64(status.st_dev) == m_device && quint64(status.st_ino) == m_inode
                      && status.st_nlink == 1;
    const bool executable = same && ::fchmod(m_file, 0700) == 0;
    closeDescriptor(m_file);
    return executable;
}

QString InstallerFolder::start(const QStringList &arguments)
{
    // everything the child needs is made before the fork
    std::vector<QByteArray> words{"./" + m_name};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return qt_error_string(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        // the first child starts the installer in its own child and ends at once, so that the
        // installer outlives the program; a failed exec sends its error through the pipe
        ::close(channel[0]);
        const pid_t installer = ::fork();
        if (installer == 0) {
            ::setsid();
            // the installer keeps the folder's lock until it ends
            if (::fchdir(m_dir) != 0 || ::fcntl(m_lock, F_SETFD, 0) != 0) {
                report(channel[1], errno);
                ::_exit(127);
            }
            ::execv(argv.front(), argv.data());
            report(channel[1], errno);
            ::_exit(127);
        }
        if (installer < 0)
            report(channel[1], errno);
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return qt_error_string(forkError);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do
        got = ::read(channel[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    return got == ssize_t(sizeof error) ? qt_error_string(error) : QString();
}

void InstallerFolder::remove()
{
    closeDescriptor(m_file);
    if (m_dir >= 0) {
        if (!m_name.isEmpty())
            ::unlinkat(m_dir, m_name.constData(), 0);
        ::unlinkat(m_dir, lockName, 0);
    }
    closeDescriptor(m_lock);
    closeDescriptor(m_dir);
    ::rmdir(QFile::encodeName(m_path).constData()); // only when empty
}

void removeFinishedDownloads(const QString &base)
{
    const QDir folder(QFileInfo(base).absoluteFilePath());
    const QStringList names = folder.entryList({QLatin1String(folderPrefix) + QLatin1Char('*')},
                                               QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0)
            continue;
        int lock = isPrivateFolder(dir) ? ::openat(dir, lockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC)
                                        : -1;
        // a folder being made has no lock yet, one in use has it held: both are left
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0)
            QDir(folder.filePath(name)).removeRecursively();
        closeDescriptor(lock);
        closeDescriptor(dir);
    }
}

} // namespace Update::Internal
