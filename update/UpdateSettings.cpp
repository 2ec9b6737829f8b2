/*
 * Reads the updater's mirrors, release key and age limit from the "Обновление" section of the
 * settings store, falling back to values fixed when the project was configured.
 */
#include "UpdateSettings.h"

#include "platform/ui/SettingsStore.h"

#include <QRegularExpression>

namespace Update {

namespace {

const QString section = QStringLiteral("Обновление");
const QString mirrorListKey = QStringLiteral("UpdateMirrorList");
const QString publicKeyKey = QStringLiteral("UpdatePublicKey");
const QString maxAgeKey = QStringLiteral("UpdateMaxReleaseAgeDays");
constexpr int defaultMaxAgeDays = 365;

// fixed when the project is configured (VIRDA_UPDATE_MIRROR); empty: no mirror is asked
const QString defaultMirror = QStringLiteral(VIRDA_UPDATE_MIRROR);
// fixed when the project is configured (VIRDA_UPDATE_PUBLIC_KEY): the release key's public half
const QString builtInPublicKey = QStringLiteral(VIRDA_UPDATE_PUBLIC_KEY);

QStringList splitList(const QString &text)
{
    // Any run of whitespace separates mirror addresses; empty pieces are dropped.
    static const QRegularExpression separators(QStringLiteral("\\s+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QByteArray decodeKey(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not strict Base64, or does not decode to exactly 32 bytes, yields an empty key.
    return decoded && decoded.decoded.size() == 32 ? decoded.decoded : QByteArray();
}

} // namespace

QStringList defaultUpdateMirrorList()
{
    return splitList(defaultMirror);
}

QByteArray defaultUpdatePublicKey()
{
    return decodeKey(builtInPublicKey);
}

QStringList updateMirrorList(const Ui::SettingsStore &store)
{
    // Only an absent value falls back to the default list; a present but empty value gives no
    // mirrors, so CheckUpdate asks none.
    if (!store.valueExists(section, mirrorListKey))
        return defaultUpdateMirrorList();
    return splitList(store.readString(section, mirrorListKey));
}

QByteArray updatePublicKey(const Ui::SettingsStore &store)
{
    // A stored key replaces the built-in one entirely, even when it decodes to nothing.
    return decodeKey(store.readString(section, publicKeyKey, builtInPublicKey));
}

int updateMaxReleaseAgeDays(const Ui::SettingsStore &store)
{
    bool ok = false;
    const int days = store.readString(section, maxAgeKey).trimmed().toInt(&ok);
    // A value that is absent, not a number, zero or negative gives 365 days.
    return ok && days > 0 ? days : defaultMaxAgeDays;
}

} // namespace Update
