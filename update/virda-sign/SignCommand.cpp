/*
 * Implements the virda-sign tool: run parses the arguments and dispatches to keygen, public-key or
 * sign, each returning no Failure on success or a Failure with its exit code and message, which
 * run prints to err. Signing checks the version and installer name, validates the private key,
 * hashes the installer into a manifest with its size, SHA-256 and UTC signing date, signs it with
 * Ed25519, then writes version.xml, the manifest and its signature into one folder.
 */
#include "SignCommand.h"

#include "SignTexts.h"

#include "update/Ed25519.h"
#include "update/ReleaseManifest.h"
#include "update/TUpdaterNX.h"
#include "update/UpdateConstants.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <optional>

namespace SignCli {

namespace {

enum ExitCode { Done = 0, BadArguments = 1, FileError = 2, KeyError = 3 };

// An empty optional Failure means success; the code goes back unchanged as the process exit
// status.
struct Failure
{
    ExitCode code;
    QString text;
};

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// QSaveFile replaces the target only on commit, so a failed or short write leaves any earlier file
// untouched.
bool writeFile(const QString &path, const QByteArray &data,
               QFileDevice::Permissions permissions = {})
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Permissions are applied only when given, which keygen does to keep the private key
    // owner-only.
    if (permissions)
        file.setPermissions(permissions);
    return file.write(data) == data.size() && file.commit();
}

// Writes an update root holding version and setup, the shape parseVersionFile reads back.
QByteArray versionFile(const QString &version, const QString &setup)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("update"));
    writer.writeTextElement(QStringLiteral("version"), version);
    writer.writeTextElement(QStringLiteral("setup"), setup);
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

std::optional<Failure> keygen(const QString &keyPath, QTextStream &out)
{
    // An existing key file is never overwritten, so a key already in use cannot be lost.
    if (QFileInfo::exists(keyPath))
        return Failure{FileError, Texts::keyExists().arg(keyPath)};
    const Update::Ed25519::KeyPair pair = Update::Ed25519::generateKeyPair();
    // An empty public key is how key generation reports failure here.
    if (pair.publicKey.isEmpty())
        return Failure{KeyError, Texts::keyFailed()};
    if (!writeFile(keyPath, pair.privateKeyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Failure{FileError, Texts::cannotWrite().arg(keyPath)};
    // The public key is printed as Base64, the form the UpdatePublicKey setting takes.
    out << QString::fromLatin1(pair.publicKey.toBase64()) << Qt::endl;
    return std::nullopt;
}

std::optional<Failure> readKey(const QString &keyPath, QByteArray &pem)
{
    const auto text = readFile(keyPath);
    if (!text)
        return Failure{FileError, Texts::cannotRead().arg(keyPath)};
    // The file counts as a key only if a public key can be derived from it; pem is left unchanged
    // otherwise.
    if (Update::Ed25519::publicKeyOf(*text).isEmpty())
        return Failure{KeyError, Texts::notAKey().arg(keyPath)};
    pem = *text;
    return std::nullopt;
}

std::optional<Failure> publicKey(const QString &keyPath, QTextStream &out)
{
    QByteArray pem;
    if (auto failure = readKey(keyPath, pem))
        return failure;
    out << QString::fromLatin1(Update::Ed25519::publicKeyOf(pem).toBase64()) << Qt::endl;
    return std::nullopt;
}

std::optional<Failure> signRelease(const QString &keyPath, const QString &version,
                                   const QString &installer, QString folder, QTextStream &out)
{
    // Arguments are checked before any file is read, so a bad version fails with exit 1 without
    // touching the key or installer.
    if (!Update::TUpdaterNX::StringToLongVersion(version) || version.trimmed().isEmpty())
        return Failure{BadArguments, Texts::badVersion().arg(version)};
    // Only the file name is signed: for /build/out/setup.exe the manifest names setup.exe.
    const QString setup = QFileInfo(installer).fileName();
    if (!Update::isBareFileName(setup))
        return Failure{BadArguments, Texts::badInstallerName().arg(setup)};
    QByteArray pem;
    if (auto failure = readKey(keyPath, pem))
        return failure;
    const auto content = readFile(installer);
    if (!content)
        return Failure{FileError, Texts::cannotRead().arg(installer)};

    Update::ReleaseManifest release;
    release.version = version;
    release.setup = setup;
    release.size = content->size();
    release.sha256 = QCryptographicHash::hash(*content, QCryptographicHash::Sha256);
    release.signedOn = QDateTime::currentDateTimeUtc().date(); // the program counts its age
    // Nothing has been written yet when an empty installer is rejected.
    if (release.size == 0)
        return Failure{BadArguments, Texts::emptyInstaller().arg(installer)};
    const QByteArray manifest = Update::formatManifest(release);
    // The signature covers these exact manifest bytes, so the manifest must be written unchanged.
    const QByteArray signature = Update::Ed25519::sign(pem, manifest).toBase64() + '\n';
    if (folder.isEmpty())
        folder = QFileInfo(installer).absolutePath();
    const QDir dir(folder);
    const QString manifestName = QLatin1String(Update::Constants::manifestFileName);
    // Each file is replaced atomically, but a failure partway leaves the earlier files of this
    // release already written.
    const std::pair<QString, QByteArray> files[] = {
        {QLatin1String(Update::Constants::versionFileName), versionFile(version, setup)},
        {manifestName, manifest},
        {manifestName + QLatin1String(Update::Constants::signatureSuffix), signature},
    };
    for (const auto &[name, data] : files) {
        const QString path = dir.filePath(name);
        if (!writeFile(path, data))
            return Failure{FileError, Texts::cannotWrite().arg(path)};
        out << Texts::written().arg(QDir::toNativeSeparators(path)) << Qt::endl;
    }
    return std::nullopt;
}

} // namespace

// The first argument is the program name, as the parser expects; the word count includes the
// command, so keygen and public-key need 2 words and sign needs 4, and anything else gives the
// usage text with exit 1.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Texts::description());
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), Texts::commandArgument());
    const QCommandLineOption outOption(QStringLiteral("out"), Texts::outOption(),
                                       QStringLiteral("DIR"));
    parser.addOption(outOption);
    if (!parser.parse(arguments)) {
        err << parser.errorText() << Qt::endl;
        return BadArguments;
    }
    // Help goes to out and ends with exit 0 before any command runs.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return Done;
    }
    const QStringList words = parser.positionalArguments();
    const QString command = words.value(0);
    std::optional<Failure> failure;
    if (command == QLatin1String("keygen") && words.size() == 2)
        failure = keygen(words.at(1), out);
    else if (command == QLatin1String("public-key") && words.size() == 2)
        failure = publicKey(words.at(1), out);
    else if (command == QLatin1String("sign") && words.size() == 4)
        failure = signRelease(words.at(1), words.at(2), words.at(3), parser.value(outOption), out);
    else
        failure = Failure{BadArguments, Texts::usage()};
    if (!failure)
        return Done;
    err << failure->text << Qt::endl;
    return failure->code;
}

} // namespace SignCli
