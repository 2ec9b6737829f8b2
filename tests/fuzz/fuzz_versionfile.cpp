// The update check's answers: the mirror's version.xml with its version text and installer
// name, and the signed release manifest checked against a signature and the program's key.
#include "FuzzDriver.h"

#include "update/ReleaseManifest.h"
#include "update/TUpdaterNX.h"
#include "update/VersionFile.h"

namespace {

bool run(const QByteArray &input)
{
    bool accepted = false;
    if (const std::optional<Update::VersionFile> file =
            Update::parseVersionFile(QString::fromUtf8(input))) {
        const auto version = Update::TUpdaterNX::StringToLongVersion(file->version);
        accepted = version && (file->setup.isEmpty() || Update::isBareFileName(file->setup));
    }
    if (const std::optional<Update::ReleaseManifest> manifest = Update::parseManifest(input)) {
        if (Update::parseManifest(Update::formatManifest(*manifest)).has_value() == false)
            Fuzz::fail("a manifest read does not read back after formatting");
        accepted = true;
    }
    // the signature and the key as a release would bring them, and the fuzzed bytes as both
    const QByteArray key = QByteArray::fromBase64("byHZ4AsYCayP2Cp30dVo/ZwWHpSGH15vMG5Yk5oWSrM=");
    Update::ReleaseManifest release;
    Update::ReleaseCheck check;
    check.publicKey = key;
    check.setupName = QStringLiteral("virda-setup.run");
    check.ownVersion = QStringLiteral("2024.1.1.0");
    check.today = QDate(2025, 3, 14);
    Update::checkSignedRelease(input, QByteArray(88, 'A'), check, release);
    Update::ReleaseCheck fuzzed;
    fuzzed.publicKey = input;
    fuzzed.setupName = QString::fromUtf8(input);
    fuzzed.ownVersion = QString::fromUtf8(input);
    fuzzed.today = QDate(2025, 3, 14);
    Update::checkSignedRelease(input, input, fuzzed, release);
    return accepted;
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("versionfile");
    target.seeds = {QStringLiteral("tests/fuzz/corpus/versionfile")};
    target.dictionary = {"<?xml version=\"1.0\"?>", "<update>", "</update>", "<version>",
                         "</version>", "<setup>", "</setup>", "<![CDATA[", "]]>", "<!--", "-->",
                         "<!DOCTYPE u [<!ENTITY e \"1.2\">]>", "&e;", "version=", "setup=",
                         "size=", "sha256=", "signed=", "2025-03-14", "\n", ".", ",", "..", "/",
                         "\\", ":", "18446744073709551616", "virda-setup-2025.3.14.2.run"};
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
