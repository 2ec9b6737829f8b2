#pragma once

#include <QLoggingCategory>

// The program's log categories above the database layer; switched on and off with the usual
// QT_LOGGING_RULES ("virda.*=true").
Q_DECLARE_LOGGING_CATEGORY(virdaLog)       // failures that are recovered from without a message
Q_DECLARE_LOGGING_CATEGORY(virdaAssertLog) // broken invariants caught by VIRDA_SOFT_ASSERT

namespace Ui {

// Writes a failed condition with its place to the log; used by VIRDA_SOFT_ASSERT.
void softAssertFailed(const char *condition, const char *file, int line);

} // namespace Ui

// Checks an invariant without ending the program: when `cond` is false the condition, file
// and line are logged and `action` runs (a return, a break, a fallback assignment), so the
// user's open work survives a programming mistake.
//     VIRDA_SOFT_ASSERT(row >= 0, return false);
#define VIRDA_SOFT_ASSERT(cond, action) \
    if (Q_LIKELY(cond)) { \
    } else { \
        ::Ui::softAssertFailed(#cond, __FILE__, __LINE__); \
        action; \
    } \
    do { \
    } while (false)
