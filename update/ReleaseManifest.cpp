/*
 * Writes and reads the release manifest, a text of key=value lines, and decides whether a signed
 * release may be offered. parseManifest is strict: it refuses unknown or repeated keys and
 * requires every field to be well formed. checkSignedRelease first bounds the input sizes and
 * verifies the Ed25519 signature over the exact manifest bytes, and only then parses them. It then
 * demands a version newer than the running one, a signing day within the allowed age and, when one
 * is expected, the matching setup name. It fills `release` only when every step has passed.
 */
#include "ReleaseManifest.h"

#include "Ed25519.h"
#include "TUpdaterNX.h"
#include "UpdateTexts.h"

#include <QHash>

namespace Update {

namespace {

const QByteArray versionKey = QByteArrayLiteral("version");
const QByteArray setupKey = QByteArrayLiteral("setup");
const QByteArray sizeKey = QByteArrayLiteral("size");
const QByteArray sha256Key = QByteArrayLiteral("sha256");
const QByteArray signedKey = QByteArrayLiteral("signed");
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

bool isKnownKey(const QByteArray &name)
{
    return name == versionKey || name == setupKey || name == sizeKey || name == sha256Key
           || name == signedKey;
}

// A positive whole number of bytes, digits only, that fits in 64 bits.
std::optional<qint64> parseSize(const QByteArray &text)
{
    // 18 digits reach at most 999,999,999,999,999,999, below the qint64 limit of about 9.22e18, so
    // toLongLong cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const qint64 size = text.toLongLong();
    // "0" and "000" pass the digit test but are refused here.
    return size > 0 ? std::optional<qint64>(size) : std::nullopt;
}

bool isHexDigest(const QByteArray &text)
{
    // 64 hex characters are the 32 bytes of a SHA-256 digest; either letter case is accepted.
    if (text.size() != 64)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Refuses the separators of Unix and Windows paths, drive colons and control characters,
        // so the name cannot reach outside its folder.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QByteArray formatManifest(const ReleaseManifest &manifest)
{
    // Writes the fields in a fixed order, each followed by '\n', with the digest in lowercase hex,
    // e.g. "size=26\n".
    return versionKey + '=' + manifest.version.toUtf8() + '\n' + setupKey + '='
           + manifest.setup.toUtf8() + '\n' + sizeKey + '=' + QByteArray::number(manifest.size)
           + '\n' + sha256Key + '=' + manifest.sha256.toHex() + '\n' + signedKey + '='
           + manifest.signedOn.toString(dateFormat).toLatin1() + '\n';
}

std::optional<ReleaseManifest> parseManifest(const QByteArray &text)
{
    QHash<QByteArray, QByteArray> fields;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals);
        // A line without '=', an unknown key or a repeated key refuses the whole manifest; a
        // missing key leaves an empty value that fails the checks below.
        if (equals < 0 || fields.contains(name) || !isKnownKey(name))
            return std::nullopt;
        // Only the first '=' splits the line, so a value may itself contain '='.
        fields.insert(name, line.mid(equals + 1));
    }
    ReleaseManifest manifest;
    manifest.version = QString::fromUtf8(fields.value(versionKey));
    manifest.setup = QString::fromUtf8(fields.value(setupKey));
    const QByteArray hex = fields.value(sha256Key);
    const std::optional<qint64> size = parseSize(fields.value(sizeKey));
    const QByteArray date = fields.value(signedKey);
    manifest.signedOn = QDate::fromString(QString::fromLatin1(date), dateFormat);
    // The length test requires exactly ten characters in the signed field, on top of QDate
    // accepting the text.
    if (manifest.version.trimmed().isEmpty() || !TUpdaterNX::StringToLongVersion(manifest.version)
        || !isBareFileName(manifest.setup) || !isHexDigest(hex) || !size
        || date.size() != 10 || !manifest.signedOn.isValid())
        return std::nullopt;
    manifest.size = *size;
    manifest.sha256 = QByteArray::fromHex(hex);
    return manifest;
}

QString checkSignedRelease(const QByteArray &manifestText, const QByteArray &signatureText,
                           const ReleaseCheck &check, ReleaseManifest &release)
{
    // Oversized input is refused before any decoding or signature work.
    if (manifestText.size() > maxManifestBytes || signatureText.size() > maxSignatureBytes)
        return Texts::signatureNotConfirmed();
    // Whitespace around the Base64 text, such as a final newline, is trimmed; any other bad
    // character fails the decoding.
    const auto signature = QByteArray::fromBase64Encoding(signatureText.trimmed(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    // The signature covers the raw bytes, so they are verified before parsing and nothing unsigned
    // is ever parsed.
    if (!signature || !Ed25519::verify(check.publicKey, manifestText, signature.decoded))
        return Texts::signatureNotConfirmed();
    const std::optional<ReleaseManifest> manifest = parseManifest(manifestText);
    if (!manifest)
        return Texts::signatureNotConfirmed();
    // the version file is not signed: only the signed version may say that this is an update
    const auto signedVersion = TUpdaterNX::StringToLongVersion(manifest->version);
    const auto own = TUpdaterNX::StringToLongVersion(check.ownVersion);
    // An unreadable own version or an equal one is refused; 2025.3.14.2 against 2025.3.14.1
    // passes.
    if (!own || !(*signedVersion > *own))
        return Texts::versionNotNewer();
    // an old release stays genuine: a mirror could otherwise hold the program on it for ever
    if (!check.today.isValid() || manifest->signedOn.daysTo(check.today) > check.maxAgeDays)
        return Texts::releaseTooOld()
            .arg(manifest->version, manifest->signedOn.toString(QStringLiteral("dd.MM.yyyy")))
            .arg(check.maxAgeDays);
    // An empty expected name skips this check.
    if (!check.setupName.isEmpty() && manifest->setup != check.setupName)
        return Texts::fileDoesNotMatch();
    // `release` is written only here, so a refused call leaves it as it was.
    release = *manifest;
    return QString();
}

} // namespace Update
