#pragma once

#include "platform/db/ConnectionSettings.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <memory>

// A fresh register database for one test: a copy of the template built from schema/,
// in a temporary folder removed with the object. Opened by the embedded engine.
class TestDatabase
{
public:
    TestDatabase();

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    Db::ConnectionSettings settings() const;
    // A new open connection to the database; every call makes another one.
    std::unique_ptr<Db::Database> connect() const;

    static QString templatePath();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
