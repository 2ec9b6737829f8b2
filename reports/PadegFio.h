#pragma once

#include <QString>

namespace Reports {

// Declension through the program's library "padeg" (PadegLibrary::instance()): a person's
// full name, a post, a department name, into case nPadeg (1 именительный .. 6 предложный).
// Throw ScriptError as PadegLibrary::decline does.
QString GetFIOPadegFSAS(const QString &pFIO, int nPadeg);
QString GetAppointmentPadeg(const QString &pAppointment, int nPadeg);
QString GetOfficePadeg(const QString &pOffice, int nPadeg);

} // namespace Reports
