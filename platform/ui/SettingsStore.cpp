/*
 * Wraps one per-user QSettings INI file, whose location follows the organization and application
 * names. A value is addressed as "section/name", so QSettings keeps each section as an INI group.
 * Integers and yes/no values are written as text and parsed back through readString, so a value
 * written as text can be read as a number and a bad number falls back to the default. The three
 * static factories name the stores the program uses.
 */
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace Ui {

namespace {

// QSettings treats '/' as a group separator, so section "Main" and name "Width" become key Width
// in group [Main].
QString key(const QString &section, const QString &name)
{
    return section + QLatin1Char('/') + name;
}

} // namespace

SettingsStore::SettingsStore(const QString &organization, const QString &application)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             organization, application))
{
}

SettingsStore::~SettingsStore() = default;
// A moved-from store holds no QSettings; any call on it other than destruction or assignment
// dereferences null.
SettingsStore::SettingsStore(SettingsStore &&) noexcept = default;
SettingsStore &SettingsStore::operator=(SettingsStore &&) noexcept = default;

QString SettingsStore::programFileBaseName()
{
    // applicationFilePath needs a QCoreApplication, so without one the path stays empty and the
    // name falls back to "virda".
    const QString path = QCoreApplication::instance()
                             ? QCoreApplication::applicationFilePath()
                             : QString();
    // completeBaseName keeps everything before the last dot: "/opt/x/virda.bin" gives "virda".
    const QString base = QFileInfo(path).completeBaseName();
    return base.isEmpty() ? QStringLiteral("virda") : base;
}

SettingsStore SettingsStore::program()
{
    return SettingsStore(QStringLiteral("Brelkov"), programFileBaseName());
}

SettingsStore SettingsStore::aliases()
{
    return SettingsStore(QStringLiteral("FIBC_Software"), QStringLiteral("Aliases"));
}

SettingsStore SettingsStore::windowProperties()
{
    return SettingsStore(QStringLiteral("Брельков"), QStringLiteral("ВИРДА"));
}

QString SettingsStore::readString(const QString &section, const QString &name,
                                  const QString &defaultValue) const
{
    const QVariant value = m_settings->value(key(section, name));
    // Only a missing key gives the default; a stored empty text comes back as empty.
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::writeString(const QString &section, const QString &name, const QString &value)
{
    m_settings->setValue(key(section, name), value);
}

int SettingsStore::readInteger(const QString &section, const QString &name, int defaultValue) const
{
    bool ok = false;
    // Spaces are trimmed first: " 42 " reads as 42, while "4.2", "abc" or a missing value give the
    // default.
    const int value = readString(section, name).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void SettingsStore::writeInteger(const QString &section, const QString &name, int value)
{
    writeString(section, name, QString::number(value));
}

bool SettingsStore::readBool(const QString &section, const QString &name, bool defaultValue) const
{
    // Any non-zero number is true ("2" reads as true), and a text that is not a number gives the
    // default.
    return readInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::writeBool(const QString &section, const QString &name, bool value)
{
    writeString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::valueExists(const QString &section, const QString &name) const
{
    return m_settings->contains(key(section, name));
}

bool SettingsStore::sectionExists(const QString &section) const
{
    // Only top-level groups are looked at, so a nested group name never counts as a section.
    return m_settings->childGroups().contains(section);
}

QStringList SettingsStore::valueNames(const QString &section) const
{
    // The group change is undone before returning, so later keys are still addressed from the top.
    m_settings->beginGroup(section);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

QHash<QString, QString> SettingsStore::sectionValues(const QString &section) const
{
    QHash<QString, QString> values;
    m_settings->beginGroup(section);
    for (const QString &name : m_settings->childKeys())
        values.insert(name, m_settings->value(name).toString());
    m_settings->endGroup();
    return values;
}

void SettingsStore::deleteValue(const QString &section, const QString &name)
{
    m_settings->remove(key(section, name));
}

void SettingsStore::eraseSection(const QString &section)
{
    m_settings->remove(section);
}

bool SettingsStore::flush()
{
    m_settings->sync();
    // sync() reports nothing itself; a failed write or a malformed file shows only in status().
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

} // namespace Ui
