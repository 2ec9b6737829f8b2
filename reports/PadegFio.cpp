/*
 * Three thin wrappers that each pass their text and case number unchanged to the shared declension
 * library, naming their own export; the library is loaded on the first call.
 */
#include "PadegFio.h"

#include "PadegLibrary.h"

namespace Reports {

QString GetFIOPadegFSAS(const QString &pFIO, int nPadeg)
{
    return PadegLibrary::instance().decline(PadegLibrary::Export::FullName, pFIO, nPadeg);
}

QString GetAppointmentPadeg(const QString &pAppointment, int nPadeg)
{
    return PadegLibrary::instance().decline(PadegLibrary::Export::Appointment, pAppointment,
                                            nPadeg);
}

QString GetOfficePadeg(const QString &pOffice, int nPadeg)
{
    return PadegLibrary::instance().decline(PadegLibrary::Export::Office, pOffice, nPadeg);
}

} // namespace Reports
