#include "TFIBBackupDialogNX.h"

#include "AppTexts.h"
#include "TfrmVerbose.h"
#include "UserError.h"

#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/DisplayFormat.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace App {

TFIBBackupDialogNX::TFIBBackupDialogNX(QWidget *parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("FIBBackupDialogNX1"));
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    buildOptionsPanel();
    setFilter(Texts::backupFilter());
    setDefaultExt(QStringLiteral(".fbk"));
    resize(900, 520);
}

void TFIBBackupDialogNX::buildOptionsPanel()
{
    const QString captions[] = {Texts::ignoreChecksums(), Texts::ignoreLimbo(),
                                Texts::metadataOnly(), Texts::noGarbageCollection(),
                                Texts::oldMetadataDesc(), Texts::nonTransportable(),
                                Texts::convertExtTables()};
    const char *names[] = {"cbIgnoreChecksums", "cbIgnoreLimbo", "cbMetadataOnly",
                           "cbNoGarbageCollection", "cbOldMetadataDesc", "cbNonTransportable",
                           "cbConvertExtTables"};
    auto *box = new QGroupBox(Texts::backupOptions(), this);
    box->setObjectName(QStringLiteral("gbOptions"));
    auto *column = new QVBoxLayout(box);
    for (size_t bit = 0; bit < m_boxes.size(); ++bit) {
        m_boxes[bit] = new QCheckBox(captions[bit], box);
        m_boxes[bit]->setObjectName(QLatin1String(names[bit]));
        column->addWidget(m_boxes[bit]);
    }
    m_verbose = new QCheckBox(Texts::verbose(), box);
    m_verbose->setObjectName(QStringLiteral("cbVerbose"));
    column->addWidget(m_verbose);
    column->addStretch();
    // the non-native dialog lays its controls out in a grid: the panel takes a new column
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(box, 0, grid->columnCount(), grid->rowCount(), 1);
    setEnabledBackupOptions(0);
}

void TFIBBackupDialogNX::setFilter(const QString &filter)
{
    m_filter = filter;
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    QString patterns = filter.section(QLatin1Char('|'), 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // the patterns go in a last pair of brackets that the dialog reads and hides
    setNameFilter(patterns.isEmpty() ? description
                                     : description + QStringLiteral(" (") + patterns
                                           + QLatin1Char(')'));
}

void TFIBBackupDialogNX::setDefaultExt(const QString &extension)
{
    m_defaultExt = extension;
    setDefaultSuffix(extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension);
}

void TFIBBackupDialogNX::setEnabledBackupOptions(int options)
{
    m_enabledOptions = options & 0x7f;
    for (size_t bit = 0; bit < m_boxes.size(); ++bit)
        m_boxes[bit]->setEnabled(m_enabledOptions & (1 << bit));
}

QString TFIBBackupDialogNX::proposedFileName(const QDateTime &now) const
{
    const QString base = m_database ? QFileInfo(m_database->filePart()).completeBaseName()
                                    : QString();
    return base + Db::DisplayFormat::formatDateTime(now, m_fileNameMask) + m_defaultExt;
}

void TFIBBackupDialogNX::showServiceState()
{
    for (size_t bit = 0; bit < m_boxes.size(); ++bit)
        m_boxes[bit]->setChecked(m_service->options() & (1 << bit));
    m_verbose->setChecked(m_service->verbose());
}

bool TFIBBackupDialogNX::Execute()
{
    if (!m_database)
        throw UserError(Texts::noDatabase());
    selectFile(proposedFileName(QDateTime::currentDateTime()));
    if (!m_service)
        throw UserError(Texts::noService());
    showServiceState();
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return false;
    runBackup(selectedFiles().constFirst());
    return true;
}

void TFIBBackupDialogNX::runBackup(const QString &file)
{
    m_service->detach(); // a run that failed may have left it attached
    m_service->setConnection(*m_database);
    const auto [user, password] = Db::BackupService::credentials(*m_database);
    m_service->setCredentials(user, password);
    m_service->setBackupFile(file);
    int options = 0;
    for (size_t bit = 0; bit < m_boxes.size(); ++bit)
        options |= m_boxes[bit]->isChecked() ? (1 << bit) : 0;
    m_service->setOptions(options);
    m_service->setVerbose(m_verbose->isChecked());
    QElapsedTimer clock;
    clock.start();
    try {
        m_service->start();
        if (m_service->verbose())
            readLog();
    } catch (const std::exception &error) {
        // the server's log is English: its last line says in Russian how it ended
        if (m_verboseWindow)
            m_verboseWindow->addLine(Texts::backupFailed().arg(QString::fromUtf8(error.what())));
        throw;
    }
    m_service->detach();
    if (m_verboseWindow)
        m_verboseWindow->addLine(backupSummary(file, clock.elapsed()));
}

QString TFIBBackupDialogNX::backupSummary(const QString &file, qint64 milliseconds)
{
    const QString took = Texts::seconds().arg(QLocale(QLocale::Russian).toString(
        double(milliseconds) / 1000.0, 'f', 1));
    const QFileInfo written(file); // the server may have written it on another machine
    if (!written.exists())
        return Texts::backupDoneNoSize().arg(file, took);
    const QString size = Texts::megabytes().arg(QLocale(QLocale::Russian).toString(
        double(written.size()) / (1024.0 * 1024.0), 'f', 1));
    return Texts::backupDone().arg(file, size, took);
}

void TFIBBackupDialogNX::readLog()
{
    m_verboseWindow = new TfrmVerbose(parentWidget());
    m_verboseWindow->show();
    const QPointer<TfrmVerbose> window = m_verboseWindow;
    Db::BackupService *service = m_service;
    std::exception_ptr failure;
    // The reads block until the server has the next line: they wait on a thread of their
    // own while this one keeps the log painted, taking no input, as a modal run would.
    // The user may close the log meanwhile, so the reader never looks at the window: it
    // posts each line to the loop, which outlives it, and the window is checked on this thread.
    QEventLoop loop;
    QThread *reader = QThread::create([service, &loop, &window, &failure] {
        try {
            QString line;
            while (service->nextLine(&line)) {
                QMetaObject::invokeMethod(
                    &loop,
                    [&window, line] {
                        if (window)
                            window->addLine(line);
                    },
                    Qt::QueuedConnection);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    });
    connect(reader, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    reader->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    delete reader;
    if (failure)
        std::rethrow_exception(failure);
    if (window)
        window->finish();
}

} // namespace App
