/*
 * Implements the three C exports by routing each through run. run checks the arguments, converts
 * between the local 8-bit encoding and QString, calls the export's declension function and copies
 * the result into the caller's buffer. Names go to NameDecliner; posts and departments share
 * PhraseDecliner, each with its own static rules object.
 */
#include "PadegApi.h"

#include "DepartmentRules.h"
#include "NameDecliner.h"
#include "PhraseDecliner.h"
#include "PostRules.h"

#include <QByteArray>
#include <QString>

#include <cstring>

using namespace Padeg;

namespace {

using Declension = QString (*)(const QString &text, Case grammarCase);

QString declinePost(const QString &text, Case grammarCase)
{
    // Built once on the first call and shared by every later call.
    static const PostRules rules;
    return PhraseDecliner(rules).decline(text, grammarCase);
}

QString declineDepartment(const QString &text, Case grammarCase)
{
    static const DepartmentRules rules;
    return PhraseDecliner(rules).decline(text, grammarCase);
}

// The local 8-bit encoding is UTF-8 on Linux and the ANSI code page on Windows.
int32_t run(Declension declension, const char *text, int32_t padeg, char *buffer,
            int32_t *size)
{
    // A null buffer is accepted with *size 0, so a caller can first ask for the length: a
    // non-empty result then returns PADEG_BUFFER_TOO_SMALL with the needed length in *size.
    if (!size || (!buffer && *size > 0))
        return PADEG_BAD_ARGUMENT;
    // The range is checked before the cast below, which maps the number straight onto Case.
    if (padeg < 1 || padeg > 6)
        return PADEG_BAD_CASE;
    try {
        // A null text declines as an empty string.
        const QString input = text ? QString::fromLocal8Bit(text) : QString();
        const QByteArray result = declension(input, static_cast<Case>(padeg)).toLocal8Bit();
        if (result.size() > *size) {
            *size = static_cast<int32_t>(result.size());
            return PADEG_BUFFER_TOO_SMALL;
        }
        // An empty result writes nothing, so a null buffer with size 0 succeeds.
        if (!result.isEmpty())
            std::memcpy(buffer, result.constData(), static_cast<size_t>(result.size()));
        *size = static_cast<int32_t>(result.size());
        return PADEG_OK;
    } catch (...) {
        return PADEG_BAD_ARGUMENT;
    }
}

} // namespace

extern "C" {

PADEG_API int32_t PADEG_CALL GetFIOPadegFSAS(const char *text, int32_t padeg, char *buffer,
                                             int32_t *size)
{
    return run(&NameDecliner::decline, text, padeg, buffer, size);
}

PADEG_API int32_t PADEG_CALL GetAppointmentPadeg(const char *text, int32_t padeg,
                                                 char *buffer, int32_t *size)
{
    return run(&declinePost, text, padeg, buffer, size);
}

PADEG_API int32_t PADEG_CALL GetOfficePadeg(const char *text, int32_t padeg, char *buffer,
                                            int32_t *size)
{
    return run(&declineDepartment, text, padeg, buffer, size);
}

} // extern "C"
