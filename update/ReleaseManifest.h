#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Update {

// The signed description of a release that the mirror serves beside the version file: the
// version, the installer's bare file name and the installer's SHA-256. As text, one "name=value"
// line each:
//   version=2025.3.14.2
//   setup=virda-setup-2025.3.14.2.run
//   sha256=<64 hexadecimal digits>
// Its detached signature is the Ed25519 signature of exactly these bytes, in Base64.
struct ReleaseManifest
{
    QString version;
    QString setup;
    QByteArray sha256; // 32 bytes
};

QByteArray formatManifest(const ReleaseManifest &manifest);
// Nothing when a line is missing, repeated or unknown, the version is not a version text, the
// installer's name is not a bare file name or the hash is not 64 hexadecimal digits.
std::optional<ReleaseManifest> parseManifest(const QByteArray &text);

// A file name without any folder: no "/", "\" or ":", not "." or "..", no control characters.
bool isBareFileName(const QString &name);

// Checks a downloaded manifest and signature before the installer is fetched. Returns the
// message that refuses the release, or an empty text when the release is signed with
// `publicKey`, names the installer `setupName` and is newer than `ownVersion`; then `release`
// holds it.
QString checkSignedRelease(const QByteArray &manifestText, const QByteArray &signatureText,
                           const QByteArray &publicKey, const QString &setupName,
                           const QString &ownVersion, ReleaseManifest &release);

} // namespace Update
