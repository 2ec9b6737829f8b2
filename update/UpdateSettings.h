#pragma once

#include <QByteArray>
#include <QStringList>

namespace Ui {
class SettingsStore;
}

namespace Update {

// The settings of the program updates, section "Обновление" of the program's settings store.
// Each is read with its built-in default; nothing is written back.

// "UpdateMirrorList": the base addresses of the update mirrors, each ending with "/", separated
// by spaces or line breaks. Default: the maker's mirror.
QStringList updateMirrorList(const Ui::SettingsStore &store);

// "UpdatePublicKey": the Ed25519 public key (32 bytes, in Base64) that signs release manifests.
// Default: the key the program was built with. Empty when the value is not such a key.
QByteArray updatePublicKey(const Ui::SettingsStore &store);

// "UpdateMaxReleaseAgeDays": a release signed longer ago than this many days is not offered.
// Default 365; a value that is not a positive whole number reads as the default.
int updateMaxReleaseAgeDays(const Ui::SettingsStore &store);

// The built-in defaults.
QStringList defaultUpdateMirrorList();
QByteArray defaultUpdatePublicKey();

} // namespace Update
