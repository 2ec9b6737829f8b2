/*
 * Gives each test its own writable copy of the template database in a temporary folder; if the
 * folder or the copy fails, m_path stays empty and isValid reports false.
 */
#include "TestDatabase.h"

#include <QFile>

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid())
        return;
    const QString path = m_dir.filePath(QStringLiteral("test.fdb"));
    if (QFile::copy(templatePath(), path)) {
        // Owner read-write, so the copy can be written whatever mode the template file has.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_path = path;
    }
}

QString TestDatabase::templatePath()
{
    return QString::fromUtf8(VIRDA_TEMPLATE_DB);
}

Db::ConnectionSettings TestDatabase::settings() const
{
    Db::ConnectionSettings settings;
    settings.databaseName = m_path;
    settings.userName = QStringLiteral("SYSDBA");
    return settings;
}

std::unique_ptr<Db::Database> TestDatabase::connect() const
{
    auto database = std::make_unique<Db::Database>(settings());
    database->open();
    return database;
}
