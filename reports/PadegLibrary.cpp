#include "PadegLibrary.h"

#include "ReportTexts.h"
#include "ScriptError.h"

#include "platform/padeg/PadegApi.h"
#include "platform/ui/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <limits>
#include <vector>

namespace Reports {

namespace {

const char libraryName[] = "padeg";

} // namespace

PadegLibrary::PadegLibrary(const QStringList &locations)
    : m_locations(locations)
{
}

PadegLibrary::~PadegLibrary()
{
    if (m_library.isLoaded())
        m_library.unload();
}

PadegLibrary &PadegLibrary::instance()
{
    static PadegLibrary library({
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(libraryName)),
        QDir(Ui::installedFolder(Ui::ShippedPlace::Libraries))
            .filePath(QLatin1String(libraryName)),
        QLatin1String(libraryName),
    });
    return library;
}

void PadegLibrary::load()
{
    if (m_library.isLoaded())
        return;
    for (const QString &location : std::as_const(m_locations)) {
        m_library.setFileName(location);
        if (m_library.load())
            return;
    }
    throw ScriptError::abort();
}

QString PadegLibrary::decline(Export which, const QString &text, int padeg)
{
    load();
    const auto function = reinterpret_cast<PadegFunction>(m_library.resolve(exportName(which)));
    if (!function)
        throw ScriptError(ScriptError::Kind::Message, missingExportText(which));
    const QByteArray input = text.toLocal8Bit();
    std::vector<char> buffer(static_cast<size_t>(bufferSize(input.size())));
    qint32 size = 0;
    qint32 code = PADEG_BUFFER_TOO_SMALL;
    // A library that answers "buffer too small" with the length it needs gets a larger
    // buffer, a bounded number of times and never past the largest room a declined text
    // can need; then its answer stands.
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        size = static_cast<qint32>(buffer.size());
        code = function(input.constData(), padeg, buffer.data(), &size);
        if (code != PADEG_BUFFER_TOO_SMALL || size <= static_cast<qint32>(buffer.size())
            || size > largestBufferSize(input.size()))
            break;
        buffer.resize(static_cast<size_t>(size));
    }
    if (code != PADEG_OK)
        throw ScriptError(ScriptError::Kind::Message, errorText(code));
    const qsizetype length = std::clamp<qsizetype>(size, 0, qsizetype(buffer.size()));
    return QString::fromLocal8Bit(buffer.data(), length);
}

// Input length + 10 bytes is room enough where a letter takes one byte. In UTF-8 a Cyrillic
// letter takes two ("Петром Ивановичем Сидоровым" is 12 bytes longer than the nominative),
// so the size is twice the input: a declined word grows by at most two letters and has at
// least two of its own.
qint32 PadegLibrary::bufferSize(qsizetype inputBytes)
{
    return static_cast<qint32>(2 * inputBytes + 10);
}

// A declined text is never more than a few times as long as its input; 64 KiB above that is
// room for any library's own way of writing it.
qint32 PadegLibrary::largestBufferSize(qsizetype inputBytes)
{
    return static_cast<qint32>(
        std::min<qsizetype>(8 * inputBytes + 64 * 1024, std::numeric_limits<qint32>::max()));
}

const char *PadegLibrary::exportName(Export which)
{
    switch (which) {
    case Export::FullName:
        return "GetFIOPadegFSAS";
    case Export::Appointment:
        return "GetAppointmentPadeg";
    case Export::Office:
        return "GetOfficePadeg";
    }
    return "";
}

QString PadegLibrary::missingExportText(Export which)
{
    switch (which) {
    case Export::FullName:
        return Texts::fioExportMissing();
    case Export::Appointment:
        return Texts::appointmentExportMissing();
    case Export::Office:
        return Texts::officeExportMissing();
    }
    return QString();
}

QString PadegLibrary::errorText(int code)
{
    switch (code) {
    case PADEG_BUFFER_TOO_SMALL:
        return Texts::bufferTooSmall();
    case PADEG_BAD_GENDER:
        return Texts::badGender();
    case PADEG_BAD_CASE:
        return Texts::badCase();
    default:
        return Texts::unknownCode().arg(code);
    }
}

} // namespace Reports
