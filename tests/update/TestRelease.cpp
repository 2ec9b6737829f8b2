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
        const QByteArray manifest = Update::formatManifest(
            {signedVersion, signedSetup,
             QCryptographicHash::hash(installer, QCryptographicHash::Sha256)});
        QByteArray signature = Update::Ed25519::sign(signingKey, manifest);
        if (garbleSignature)
            signature[10] = char(signature[10] ^ 0x40);
        mirror.serve(QStringLiteral("/upd/release.manifest"), manifest);
        mirror.serve(QStringLiteral("/upd/release.manifest.sig"), signature.toBase64() + '\n');
    }
    if (serveInstaller) {
        LocalMirror::Response response = installerResponse;
        response.body = servedInstaller.isEmpty() ? installer : servedInstaller;
        mirror.serve(QStringLiteral("/upd/") + setup, response);
    }
}

QByteArray fakeInstaller()
{
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/installer-args.txt\"\n";
}
