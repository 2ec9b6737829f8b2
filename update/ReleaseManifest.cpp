#include "ReleaseManifest.h"

#include "Ed25519.h"
#include "TUpdaterNX.h"
#include "UpdateTexts.h"

#include <QHash>

namespace Update {

namespace {

const QByteArray versionKey = QByteArrayLiteral("version");
const QByteArray setupKey = QByteArrayLiteral("setup");
const QByteArray sha256Key = QByteArrayLiteral("sha256");

bool isHexDigest(const QByteArray &text)
{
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
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QByteArray formatManifest(const ReleaseManifest &manifest)
{
    return versionKey + '=' + manifest.version.toUtf8() + '\n' + setupKey + '='
           + manifest.setup.toUtf8() + '\n' + sha256Key + '=' + manifest.sha256.toHex() + '\n';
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
        if (equals < 0 || fields.contains(name)
            || (name != versionKey && name != setupKey && name != sha256Key))
            return std::nullopt;
        fields.insert(name, line.mid(equals + 1));
    }
    ReleaseManifest manifest;
    manifest.version = QString::fromUtf8(fields.value(versionKey));
    manifest.setup = QString::fromUtf8(fields.value(setupKey));
    const QByteArray hex = fields.value(sha256Key);
    if (manifest.version.trimmed().isEmpty() || !TUpdaterNX::StringToLongVersion(manifest.version)
        || !isBareFileName(manifest.setup) || !isHexDigest(hex))
        return std::nullopt;
    manifest.sha256 = QByteArray::fromHex(hex);
    return manifest;
}

QString checkSignedRelease(const QByteArray &manifestText, const QByteArray &signatureText,
                           const QByteArray &publicKey, const QString &setupName,
                           const QString &ownVersion, ReleaseManifest &release)
{
    const auto signature = QByteArray::fromBase64Encoding(signatureText.trimmed(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || !Ed25519::verify(publicKey, manifestText, signature.decoded))
        return Texts::signatureNotConfirmed();
    const std::optional<ReleaseManifest> manifest = parseManifest(manifestText);
    if (!manifest)
        return Texts::signatureNotConfirmed();
    // the version file is not signed: only the signed version may say that this is an update
    const auto signedVersion = TUpdaterNX::StringToLongVersion(manifest->version);
    const auto own = TUpdaterNX::StringToLongVersion(ownVersion);
    if (!own || !(*signedVersion > *own))
        return Texts::versionNotNewer();
    if (manifest->setup != setupName)
        return Texts::fileDoesNotMatch();
    release = *manifest;
    return QString();
}

} // namespace Update
