#pragma once

#include "Catalogue.h"

#include <QList>
#include <QString>

namespace Schema {

// Version 1 is the baseline; every later version is one step.
inline constexpr int BaselineVersion = 1;

// One upgrade step: the version it brings the database to, its name and its statements
// (an isql script without commit, run in one transaction).
struct Step
{
    int version = 0;
    QString name; // "pay-source"
    QString script;
};

// The steps built into the program from schema/steps/NNN-name.sql, in order of version.
const QList<Step> &builtInSteps();
// The version a database must have for this build: the highest step's.
int currentVersion();
// The script that makes the table of versions (schema/versions.sql).
QString versionsScript();
// The catalogue of a database made from the baseline alone, as the build read it.
const Catalogue &baselineCatalogue();
// The catalogue of a new database (baseline and every step), as the build read it.
const Catalogue &currentCatalogue();

// A step from a file name "NNN-name.sql" and its text; version 0 when the name is not so.
Step stepFromFile(const QString &fileName, const QString &script);

} // namespace Schema
