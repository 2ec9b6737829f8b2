#pragma once

#include <QString>

#include <optional>

namespace Update {

// The version file a mirror serves (version.xml): the version and the installer's name, two
// elements under the root whatever the root is called; a missing one reads as empty.
struct VersionFile
{
    QString version;
    QString setup;
};

// Nothing when the text is not well-formed XML.
std::optional<VersionFile> parseVersionFile(const QString &text);

} // namespace Update
