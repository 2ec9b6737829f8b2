#pragma once

#include "DemoOptions.h"

#include <QString>

#include <functional>

namespace Db {
class Database;
}

namespace DemoData {

// What a demo database holds, counted in it after the load.
struct DemoSummary
{
    QString path;
    qint64 firms = 0;
    qint64 activeMembers = 0;
    qint64 departedMembers = 0;
    qint64 protocols = 0;
    qint64 decisions = 0;
    qint64 payments = 0;
    qint64 persons = 0;
    qint64 phones = 0;
    qint64 orders = 0;
    qint64 checks = 0;
    qint64 findings = 0;
};

// Fills a register database with realistic demo data: dictionaries, firms, their persons
// and telephones, protocols and decisions, accounts, orders and inspections, and the report
// templates of schema/reports. The same options give the same rows (only FIRM.MODIFIED,
// which the database stamps, differs).
class DemoDataGenerator
{
public:
    using Progress = std::function<void(const QString &stage)>;

    explicit DemoDataGenerator(const DemoOptions &options) : m_options(options) {}

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Copies the empty template database to path, fills it and counts what it holds.
    // An existing file at path is replaced only when overwrite is set. Throws Db::Error for
    // database failures and std::runtime_error for file ones; a database that could not be
    // filled is removed.
    DemoSummary create(const QString &templatePath, const QString &path, bool overwrite) const;

    // Fills the empty register database open on this connection, then recomputes the index
    // statistics.
    void fill(Db::Database &database) const;

    // Index selectivity is computed when an index is built; indexes made on empty tables keep
    // 0 until they are recomputed, and the optimizer then misjudges every join.
    static void recomputeStatistics(Db::Database &database);
    static DemoSummary summary(Db::Database &database);

private:
    void report(const QString &stage) const;
    static void countMembers(Db::Database &database, DemoSummary &result);
    static void discard(Db::Database &database, const QString &path);
    static void copyTemplate(const QString &templatePath, const QString &path, bool overwrite);
    static void setChangeLogActive(Db::Database &database, bool active);
    static void setGenerators(Db::Database &database, int lastFirm, int lastOrder);

    DemoOptions m_options;
    Progress m_progress;
};

} // namespace DemoData
