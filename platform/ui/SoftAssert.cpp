/*
 * Defines the two log categories and writes each failed soft assertion as a warning under
 * virda.assert.
 */
#include "SoftAssert.h"

Q_LOGGING_CATEGORY(virdaLog, "virda")
Q_LOGGING_CATEGORY(virdaAssertLog, "virda.assert")

namespace Ui {

void softAssertFailed(const char *condition, const char *file, int line)
{
    qCWarning(virdaAssertLog, "\"%s\" failed in %s:%d", condition, file, line);
}

} // namespace Ui
