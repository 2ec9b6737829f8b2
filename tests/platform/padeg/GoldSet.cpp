/*
 * Loads the tab-separated gold sets and maps each kind of text to its declension export and file
 * name. read builds the path from kindName plus an optional "-large" suffix and stops at the first
 * bad line. A GoldSet holds either its entries or an error text, so callers check isValid before
 * using entries. decline calls an export through a buffer sized from the input.
 */
#include "GoldSet.h"

#include <QDir>
#include <QFile>

#include <vector>

QString GoldSet::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Names:
        return QStringLiteral("names");
    case Kind::Posts:
        return QStringLiteral("posts");
    case Kind::Departments:
        return QStringLiteral("departments");
    }
    return QString();
}

QString GoldSet::seriesName(Series series)
{
    return series == Series::Large ? QStringLiteral("large") : QStringLiteral("first");
}

QString GoldSet::caseName(int padeg)
{
    static const char *const names[] = {"nominative",   "genitive",    "dative", "accusative",
                                        "instrumental", "prepositional"};
    // padeg 1..6 indexes the names 0..5: 5 gives "instrumental", while 0 or 7 give an empty
    // string.
    return padeg >= 1 && padeg <= caseCount ? QString::fromLatin1(names[padeg - 1]) : QString();
}

PadegFunction GoldSet::function(Kind kind)
{
    switch (kind) {
    case Kind::Names:
        return &GetFIOPadegFSAS;
    case Kind::Posts:
        return &GetAppointmentPadeg;
    case Kind::Departments:
        return &GetOfficePadeg;
    }
    return nullptr;
}

GoldSet GoldSet::read(Kind kind, const QString &folder, Series series)
{
    GoldSet set;
    // An empty folder falls back to the VIRDA_PADEG_GOLD_DIR macro.
    const QString dir = folder.isEmpty() ? QStringLiteral(VIRDA_PADEG_GOLD_DIR) : folder;
    const QString suffix = series == Series::Large ? QStringLiteral("-large") : QString();
    QFile file(QDir(dir).filePath(kindName(kind) + suffix + QStringLiteral(".tsv")));
    if (!file.open(QIODevice::ReadOnly)) {
        set.m_error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return set;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Both '\r' and '\n' are stripped, so CRLF files still split into exactly six fields.
        // lineNumber also counts skipped lines, so errors point at the file's real line.
        const QString line = QString::fromUtf8(file.readLine()).remove(u'\r').remove(u'\n');
        ++lineNumber;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList forms = line.split(u'\t');
        // A wrong field count ends reading: the entries read so far stay, but isValid turns false.
        if (forms.size() != caseCount) {
            set.m_error = QStringLiteral("%1:%2: six forms expected").arg(file.fileName())
                              .arg(lineNumber);
            return set;
        }
        set.m_entries.append(forms);
    }
    return set;
}

QString GoldSet::decline(PadegFunction function, const QString &text, int padeg)
{
    const QByteArray input = text.toUtf8();
    // The capacity is four bytes per input byte plus 16: "Иванов" (12 UTF-8 bytes) gets 64. On
    // success the export leaves the result's byte length in size, which fromUtf8 uses, since no
    // terminating zero is read.
    int32_t size = static_cast<int32_t>(4 * input.size() + 16);
    std::vector<char> buffer(static_cast<size_t>(size));
    const int32_t code = function(input.constData(), padeg, buffer.data(), &size);
    if (code != PADEG_OK)
        return QStringLiteral("<code %1>").arg(code);
    return QString::fromUtf8(buffer.data(), size);
}
