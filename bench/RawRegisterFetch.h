#pragma once

#include "FetchTiming.h"

#include <QByteArray>

#include <memory>

// The firm register read straight through the Firebird client's OO API, each column decoded
// into plain C++ values: the floor that platform/db is measured against.
class RawRegisterFetch
{
public:
    // Attaches to the database file (embedded engine, user SYSDBA, UTF8).
    explicit RawRegisterFetch(const QByteArray &path);
    ~RawRegisterFetch();
    RawRegisterFetch(const RawRegisterFetch &) = delete;
    RawRegisterFetch &operator=(const RawRegisterFetch &) = delete;

    // Prepares the statement (its first parameter, if any, set to the text `parameter`, or for
    // an integer parameter to the number it spells), fetches and
    // decodes every row, in a transaction of its own. Throws std::runtime_error.
    FetchTiming run(const QByteArray &sql, const QByteArray &parameter);

private:
    struct Client;
    void attach(const QByteArray &path);
    FetchTiming fetch(const QByteArray &sql, const QByteArray &parameter);

    std::unique_ptr<Client> m_client;
};
