#pragma once

#include "BandText.h"
#include "PrepareControl.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"
#include "Totals.h"

#include <QHash>

#include <memory>
#include <vector>

namespace Db {
class Database;
class Transaction;
}

namespace Rpt {

class DataSource;
class FunctionRegistry;
class PageComposer;
class BandPattern;
class ScriptEngine;

// Turns a template and the database's rows into laid-out pages: runs the script and the
// variables, opens the datasets, repeats the data bands over their rows with their groups and
// details, keeps the totals and puts everything on pages with their headers and footers.
// Throws ReportError (and nothing else) when anything fails, ReportError::interrupted() when
// the control's interruption stops it. May run on a thread of its own when the control
// sends the database calls to the connection's thread.
class ReportRenderer
{
public:
    // All not owned; they outlive the renderer. database may be null for a report that has
    // no datasets.
    ReportRenderer(const ReportTemplate &reportTemplate, Db::Database *database,
                   const FunctionRegistry &functions, const PrepareControl &control = {});
    ~ReportRenderer();

    PreparedReport render();

private:
    struct Parsed
    {
        QList<BandText::Segment> segments;
        std::shared_ptr<const BandPattern> pattern; // null for a band laid out as a document
    };
    struct GroupLevel
    {
        const Band *header = nullptr;
        const Band *footer = nullptr;
        QString value;
        Totals totals;
    };

    void renderPages();
    void setUp();
    void checkInterruption() const;
    void onDatabase(const std::function<void()> &call);
    void openDataSets();
    void openSource(DataSource &source);
    void finishTransaction();
    QVariant parameterValue(const DataSource &source, const QString &name) const;
    void printMaster(qsizetype index);
    std::vector<GroupLevel> groupsOf(qsizetype masterIndex) const;
    void moveTo(DataSource &source, int row);
    qsizetype changedLevel(std::vector<GroupLevel> &groups);
    void openGroups(std::vector<GroupLevel> &groups, qsizetype from);
    void closeGroups(std::vector<GroupLevel> &groups, qsizetype from);
    void printDetails(const QString &masterDataSet);
    void printCrossTab(const Band &band);
    void countRow(const DataSource &source);
    void printBand(const Band &band, const Totals &totals);
    PlacedBand makeBand(const Band &band, const Totals &totals);
    const Parsed &parsedBand(const Band &band);
    QString fillIn(const Band &band, const QList<BandText::Segment> &segments,
                   QStringList *values);
    void beginPage();
    void endPage();
    void placeInPieces(PlacedBand placed);
    qreal footerReserve();
    void resolveTotalPages();
    void handOver(int page);

    const ReportTemplate &m_template;
    Db::Database *m_database;             // not owned
    const FunctionRegistry &m_functions;  // not owned
    PrepareControl m_control;
    PreparedReport m_result;
    std::unique_ptr<PageComposer> m_pages;
    std::unique_ptr<ScriptEngine> m_engine;
    std::unique_ptr<Db::Transaction> m_transaction;
    std::vector<std::unique_ptr<DataSource>> m_sources;
    QHash<QString, DataSource *> m_sourceByName; // upper-case name
    QHash<QString, QVariant> m_variables;        // upper-case name
    QHash<const Band *, Parsed> m_parsed;
    std::vector<GroupLevel *> m_openGroups;
    Totals m_reportTotals;
    Totals m_pageTotals;
    qreal m_width = 0;
    bool m_usesPageCount = false;
};

} // namespace Rpt
