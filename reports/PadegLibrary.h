#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace Reports {

// The declension library "padeg", loaded on the first declension and kept until the end.
// Not thread-safe: declensions run on the user-interface thread only.
class PadegLibrary
{
public:
    enum class Export {
        FullName,    // GetFIOPadegFSAS
        Appointment, // GetAppointmentPadeg
        Office,      // GetOfficePadeg
    };

    // locations: file names to try in turn, without the platform's prefix and suffix
    // ("/opt/virda/padeg", "padeg").
    explicit PadegLibrary(const QStringList &locations);
    ~PadegLibrary();
    PadegLibrary(const PadegLibrary &) = delete;
    PadegLibrary &operator=(const PadegLibrary &) = delete;

    // The program's library: next to the program first, then in its installed place
    // (../lib/virda), then the system's library search.
    static PadegLibrary &instance();

    // text declined into case padeg (1..6) by the export. Throws ScriptError: the silent
    // abort when the library cannot be loaded, a message when the export is missing or
    // the library answers with an error code.
    QString decline(Export which, const QString &text, int padeg);
    bool isLoaded() const { return m_library.isLoaded(); }

    // Buffer size for an input of inputBytes bytes in the local 8-bit encoding.
    static qint32 bufferSize(qsizetype inputBytes);
    // The most room given to a library that asks for more, and how many calls it gets.
    static qint32 largestBufferSize(qsizetype inputBytes);
    static constexpr int maxAttempts = 3;

private:
    void load();
    static const char *exportName(Export which);
    static QString missingExportText(Export which);
    static QString errorText(int code);

    QStringList m_locations;
    QLibrary m_library;
};

} // namespace Reports
