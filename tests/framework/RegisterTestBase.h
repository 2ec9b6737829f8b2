#pragma once

#include "TestDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ColumnColors.h"

#include <QObject>
#include <QSettings>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

// What the tests of register windows stand on: the program's settings in a temporary home,
// the column colours, a fresh database filled by the test's statements, and a transaction
// for the windows.
class RegisterTestBase : public QObject
{
protected:
    // Empty when everything stands, else what failed.
    QString prepare(std::initializer_list<const char *> statements)
    {
        if (!m_home.isValid() || !m_test.isValid())
            return QStringLiteral("no temporary home or no test database");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        Ui::ColumnColors::initialise();
        m_database = m_test.connect();
        try {
            for (const char *sql : statements)
                m_database->queryValue(QString::fromUtf8(sql));
        } catch (const Db::Error &error) {
            return error.userText();
        }
        m_transaction = std::make_unique<Db::Transaction>(*m_database);
        return QString();
    }

    QTemporaryDir m_home;
    TestDatabase m_test;
    std::unique_ptr<Db::Database> m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
};
