#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace Update {

// The signed description of a release that the mirror serves beside the version file: the
// version, the installer's bare file name, its size in bytes and SHA-256, and the day (UTC) the
// release was signed. As text, one "name=value" line each:
//   version=2025.3.14.2
//   setup=virda-setup-2025.3.14.2.run
//   size=48213517
//   sha256=<64 hexadecimal digits>
//   signed=2025-03-14
// Its detached signature is the Ed25519 signature of exactly these bytes, in Base64.
struct ReleaseManifest
{
    QString version;
    QString setup;
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
    QDate signedOn;
};

// What the mirror may serve at most: larger answers are refused before they are read whole.
inline constexpr qint64 maxVersionFileBytes = 64 * 1024;
inline constexpr qint64 maxManifestBytes = 64 * 1024;
inline constexpr qint64 maxSignatureBytes = 1024;

QByteArray formatManifest(const ReleaseManifest &manifest);
// Nothing when a line is missing, repeated or unknown, the version is not a version text, the
// installer's name is not a bare file name, the size is not a positive whole number, the hash is
// not 64 hexadecimal digits or the date is not a valid "yyyy-MM-dd". A manifest written before
// the size and the date were signed is refused with the rest.
std::optional<ReleaseManifest> parseManifest(const QByteArray &text);

// A file name without any folder: no "/", "\" or ":", not "." or "..", no control characters.
bool isBareFileName(const QString &name);

// What a signed release has to satisfy before it is offered.
struct ReleaseCheck
{
    QByteArray publicKey;  // the release key: 32 raw bytes
    QString setupName;     // the installer the version file names; empty: the name is not compared
    QString ownVersion;    // the running program's version
    QDate today;           // UTC
    int maxAgeDays = 365;  // a release signed longer ago is not offered
};

// Checks a downloaded manifest and signature before anything is offered or fetched. Returns the
// message that refuses the release, or an empty text when the release is signed with the key,
// names the installer, is newer than the program and signed recently enough; then `release`
// holds it.
QString checkSignedRelease(const QByteArray &manifestText, const QByteArray &signatureText,
                           const ReleaseCheck &check, ReleaseManifest &release);

} // namespace Update
