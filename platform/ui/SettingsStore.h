#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace Ui {

// The program's settings store: named sections holding named text values, kept per user.
// Yes/no values are the texts "1" and "0"; a missing value reads as the caller's default.
// Not thread-safe; every store lives on the user-interface thread.
class SettingsStore
{
public:
    SettingsStore(const QString &organization, const QString &application);
    ~SettingsStore();
    SettingsStore(SettingsStore &&) noexcept;
    SettingsStore &operator=(SettingsStore &&) noexcept;

    // "Brelkov" / the program file's name without its extension ("virda").
    static SettingsStore program();
    // The connection alias store: "FIBC_Software" / "Aliases"; one section per alias.
    static SettingsStore aliases();
    // The remembered window properties: "Брельков" / "ВИРДА".
    static SettingsStore windowProperties();
    static QString programFileBaseName();

    QString readString(const QString &section, const QString &name,
                       const QString &defaultValue = QString()) const;
    void writeString(const QString &section, const QString &name, const QString &value);
    // A value that is not a whole number reads as the default.
    int readInteger(const QString &section, const QString &name, int defaultValue) const;
    void writeInteger(const QString &section, const QString &name, int value);
    bool readBool(const QString &section, const QString &name, bool defaultValue) const;
    void writeBool(const QString &section, const QString &name, bool value);

    bool valueExists(const QString &section, const QString &name) const;
    bool sectionExists(const QString &section) const;
    QStringList valueNames(const QString &section) const;
    QHash<QString, QString> sectionValues(const QString &section) const;
    void deleteValue(const QString &section, const QString &name);
    void eraseSection(const QString &section);

    // Writes pending changes out; returns false when the store cannot be written.
    bool flush();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace Ui
