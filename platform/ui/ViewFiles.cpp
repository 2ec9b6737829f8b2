/*
 * Writes documents to uniquely named files in one temporary folder that is made on the first
 * write. The folder is held in a function-local static and deleted with its contents when the
 * application object goes. Each file is kept after it is closed, so the program that views it can
 * still open it.
 */
#include "ViewFiles.h"

#include "UserError.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

namespace Ui {

namespace {

std::unique_ptr<QTemporaryDir> &folder()
{
    // Null until the first writeViewFile; viewFolder reports an empty path until then.
    static std::unique_ptr<QTemporaryDir> held;
    return held;
}

QString text(const char *source)
{
    return QCoreApplication::translate("Ui", source);
}

} // namespace

QString viewFolder()
{
    return folder() ? folder()->path() : QString();
}

QString writeViewFile(const QString &baseName, const QString &suffix, const QByteArray &bytes)
{
    if (!folder()) {
        auto made = std::make_unique<QTemporaryDir>(
            QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName()
            + QStringLiteral("-XXXXXX"));
        if (!made->isValid())
            throw UserError(text("Не удалось создать временную папку: %1").arg(made->errorString()));
        folder() = std::move(made);
        // the folder goes when the application object does, with what the views left in it
        qAddPostRoutine([] { folder().reset(); });
    }
    // A baseName of "act" and suffix "docx" give "act-XXXXXX.docx", made unique inside the folder.
    QTemporaryFile file(folder()->filePath(baseName + QStringLiteral("-XXXXXX.") + suffix));
    // Without this, the file would be deleted when `file` goes out of scope at the return.
    file.setAutoRemove(false);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        // A short write or a failed flush leaves a partial file, so it is removed before the error
        // is thrown.
        file.remove();
        throw UserError(text("Не удалось записать временный файл: %1").arg(reason));
    }
    file.close();
    return file.fileName();
}

} // namespace Ui
