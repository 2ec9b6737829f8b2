/*
 * Publishes one test release on a LocalMirror. The version file comes from the unsigned fields.
 * When a signing key is set, a manifest holds the signed fields and the size and SHA-256 of
 * `installer`, next to its Ed25519 signature in base64.
 */
#include "TestRelease.h"

#include "update/Ed25519.h"
#include "update/ReleaseManifest.h"

#include <QCryptographicHash>

void TestRelease::publish(LocalMirror &mirror) const
{
    mirror.serve(QStringLiteral("/upd/version.xml"),
                 "<update><version>" + xmlVersion.toUtf8() + "</version><setup>" + setup.toUtf8()
                     + "</setup></update>");
    if (!signingKey.isEmpty()) {
        Update::ReleaseManifest release;
        release.version = signedVersion;
        release.setup = signedSetup;
        release.size = installer.size();
        release.sha256 = QCryptographicHash::hash(installer, QCryptographicHash::Sha256);
        release.signedOn = signedOn;
        QByteArray manifest = Update::formatManifest(release);
        // The lines are dropped before signing, so the signature matches the shorter text.
        if (withoutSizeAndDate) {
            const QList<QByteArray> lines = manifest.split('\n');
            manifest.clear();
            for (const QByteArray &line : lines) {
                if (!line.isEmpty() && !line.startsWith("size=") && !line.startsWith("signed="))
                    manifest += line + '\n';
            }
        }
        QByteArray signature = Update::Ed25519::sign(signingKey, manifest);
        // One bit flipped after signing leaves a well-formed signature that no longer verifies.
        if (garbleSignature)
            signature[10] = char(signature[10] ^ 0x40);
        mirror.serve(QStringLiteral("/upd/release.manifest"), manifest);
        mirror.serve(QStringLiteral("/upd/release.manifest.sig"), signature.toBase64() + '\n');
    }
    if (serveInstaller) {
        // Status, chunking and piece size come from installerResponse; only the body is set here.
        LocalMirror::Response response = installerResponse;
        response.body = servedInstaller.isEmpty() ? installer : servedInstaller;
        // Served under the version file's setup name, not the signed one.
        mirror.serve(QStringLiteral("/upd/") + setup, response);
    }
}

QByteArray fakeInstaller()
{
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/installer-args.txt\"\n";
}
