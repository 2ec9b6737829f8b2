/*
 * Holds the name tables for band types and aggregates and the template's lookups and checks.
 * validate() walks the datasets and then the bands in template order, using the same find methods
 * the renderer relies on, and stops at the first ReportError it meets. Datasets and bands share
 * one set of names, so a band may not reuse a dataset's name.
 */
#include "ReportTemplate.h"

#include "ReportError.h"
#include "ReportTexts.h"

#include <QSet>

namespace Rpt {

namespace {

struct BandTypeName
{
    BandType type;
    const char *name;
};

// Each type appears once, so converting a type to its name and back gives the same type.
const BandTypeName bandTypeNames[] = {
    {BandType::ReportTitle, "reportTitle"}, {BandType::PageHeader, "pageHeader"},
    {BandType::GroupHeader, "groupHeader"}, {BandType::MasterData, "masterData"},
    {BandType::DetailData, "detailData"},   {BandType::GroupFooter, "groupFooter"},
    {BandType::Summary, "summary"},         {BandType::PageFooter, "pageFooter"},
    {BandType::CrossTab, "crossTab"},
};

struct AggregateName
{
    Aggregate aggregate;
    const char *name;
};

const AggregateName aggregateNames[] = {
    {Aggregate::Sum, "sum"}, {Aggregate::Count, "count"},        {Aggregate::Min, "min"},
    {Aggregate::Max, "max"}, {Aggregate::Average, "average"},
};

void validateCrossTab(const Band &band)
{
    const CrossTabSetup &setup = band.crossTab;
    // The value is paired with its attribute name so the error can say which setting is empty.
    const std::pair<QString, QString> required[] = {
        {setup.rowKey, QStringLiteral("rowKey")},
        {setup.columnKey, QStringLiteral("columnKey")},
        {setup.aggregate == Aggregate::Count ? QStringLiteral("-") : setup.cell,
         QStringLiteral("cell")},
    };
    for (const auto &[value, attribute] : required) {
        if (value.isEmpty())
            throw ReportError(Texts::crossTabField().arg(band.name, attribute), band.line);
    }
}

void checkUnique(QSet<QString> &names, const QString &name)
{
    // Unnamed datasets and bands are not checked for clashes.
    if (name.isEmpty())
        return;
    // Names are compared upper-cased, so "Orders" and "ORDERS" count as the same name.
    if (names.contains(name.toUpper()))
        throw ReportError(Texts::duplicateName().arg(name));
    names.insert(name.toUpper());
}

} // namespace

QPageLayout PageSetup::pageLayout() const
{
    // PageSetup keeps its margins in millimetres, and the layout is built in that unit.
    return QPageLayout(QPageSize(paper), orientation, margins, QPageLayout::Millimeter);
}

QString bandTypeName(BandType type)
{
    for (const BandTypeName &entry : bandTypeNames) {
        if (entry.type == type)
            return QLatin1String(entry.name);
    }
    return QString();
}

bool bandTypeFromName(const QString &name, BandType *type)
{
    for (const BandTypeName &entry : bandTypeNames) {
        // The match is case-sensitive, and *type is left unchanged when no name matches.
        if (name == QLatin1String(entry.name)) {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

QString aggregateName(Aggregate aggregate)
{
    for (const AggregateName &entry : aggregateNames) {
        if (entry.aggregate == aggregate)
            return QLatin1String(entry.name);
    }
    return QString();
}

bool aggregateFromName(const QString &name, Aggregate *aggregate)
{
    for (const AggregateName &entry : aggregateNames) {
        if (name == QLatin1String(entry.name)) {
            *aggregate = entry.aggregate;
            return true;
        }
    }
    return false;
}

bool ReportTemplate::isEmpty() const
{
    return variables.isEmpty() && dataSets.isEmpty() && script.isEmpty() && bands.isEmpty();
}

const DataSetDefinition *ReportTemplate::findDataSet(const QString &name) const
{
    for (const DataSetDefinition &dataSet : dataSets) {
        if (dataSet.name.compare(name, Qt::CaseInsensitive) == 0)
            return &dataSet;
    }
    return nullptr;
}

const Band *ReportTemplate::findBand(const QString &name) const
{
    for (const Band &band : bands) {
        // Unlike findDataSet, band names are matched case-sensitively.
        if (band.name == name)
            return &band;
    }
    return nullptr;
}

const Band *ReportTemplate::findBand(BandType type) const
{
    for (const Band &band : bands) {
        if (band.type == type)
            return &band;
    }
    return nullptr;
}

Variable *ReportTemplate::findVariable(const QString &name)
{
    for (Variable &variable : variables) {
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return &variable;
    }
    return nullptr;
}

const Variable *ReportTemplate::findVariable(const QString &name) const
{
    // The lookup is shared with the non-const overload; the const_cast only lets that one loop
    // serve both.
    return const_cast<ReportTemplate *>(this)->findVariable(name);
}

void ReportTemplate::validate() const
{
    QSet<QString> names;
    for (const DataSetDefinition &dataSet : dataSets) {
        checkUnique(names, dataSet.name);
        // A master dataset may appear before or after the dataset that names it, because
        // findDataSet searches the whole list.
        if (!dataSet.master.isEmpty() && !findDataSet(dataSet.master))
            throw ReportError(Texts::unknownDataSet().arg(dataSet.name, dataSet.master),
                              dataSet.line);
    }
    // This holds the most recent group header not yet followed by a master data band. With the
    // bands header A, master, header B, the master clears A and the check at the end throws for B.
    QString pendingGroup;
    for (const Band &band : bands) {
        checkUnique(names, band.name);
        const bool data = band.type == BandType::MasterData || band.type == BandType::DetailData
                          || band.type == BandType::CrossTab;
        if (data && !findDataSet(band.dataSet))
            throw ReportError(Texts::unknownDataSet().arg(band.name, band.dataSet), band.line);
        if (band.type == BandType::CrossTab)
            validateCrossTab(band);
        if (band.type == BandType::GroupHeader)
            pendingGroup = band.name;
        if (band.type == BandType::MasterData)
            pendingGroup.clear();
        // Group footers are the only bands whose group setting is checked. They must name a band
        // that is a group header, and that header may appear anywhere in the list.
        const Band *header = findBand(band.group);
        if (band.type == BandType::GroupFooter
            && (!header || header->type != BandType::GroupHeader))
            throw ReportError(Texts::unknownGroup().arg(band.name, band.group), band.line);
    }
    if (!pendingGroup.isEmpty())
        throw ReportError(Texts::groupWithoutData().arg(pendingGroup));
}

} // namespace Rpt
