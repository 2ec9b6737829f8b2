/*
 * Parses a mirror's version file with a streaming XML reader, keeping the first version and setup
 * children of the root, whatever the root is named.
 */
#include "VersionFile.h"

#include <QXmlStreamReader>

namespace Update {

std::optional<VersionFile> parseVersionFile(const QString &text)
{
    QXmlStreamReader xml(text);
    VersionFile file;
    bool seenVersion = false;
    bool seenSetup = false;
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            // Later repeats of either element are skipped.
            if (xml.name() == QLatin1String("version") && !seenVersion) {
                file.version = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                seenVersion = true;
            } else if (xml.name() == QLatin1String("setup") && !seenSetup) {
                file.setup = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                seenSetup = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Reading to the end makes a malformed tail after the children show up in hasError.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return file;
}

} // namespace Update
