#pragma once

#include <QLoggingCategory>

// Failures of the database layer that are recovered from without reaching the user (a
// cursor that cannot be closed while its query goes, a rollback after a lost connection).
Q_DECLARE_LOGGING_CATEGORY(dbLog)
