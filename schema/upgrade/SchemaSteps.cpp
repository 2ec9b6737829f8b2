/*
 * Loads the upgrade steps, the version-table script and two expected catalogues from the program's
 * Qt resources. builtInSteps reads the NNN-name.sql files once, keeps those above the baseline and
 * sorts them by version. The catalogues are likewise parsed once, on first use.
 */
#include "SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace Schema {

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    // A missing resource yields empty text, hence an empty script or catalogue rather than an
    // error.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

Step stepFromFile(const QString &fileName, const QString &script)
{
    // "012-pay-source.sql" gives version 12, name "pay-source"; "12-x.sql" does not match.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3})-(.+)\\.sql$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2), script};
}

const QList<Step> &builtInSteps()
{
    static const QList<Step> steps = [] {
        QList<Step> list;
        const QDir folder(QStringLiteral(":/virda/schema/steps"));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            const Step step = stepFromFile(name, resourceText(folder.filePath(name)));
            // Drops version 0 from names that did not match, and any 000 or 001 file.
            if (step.version > BaselineVersion)
                list.append(step);
        }
        std::sort(list.begin(), list.end(),
                  [](const Step &a, const Step &b) { return a.version < b.version; });
        return list;
    }();
    return steps;
}

int currentVersion()
{
    const QList<Step> &steps = builtInSteps();
    return steps.isEmpty() ? BaselineVersion : steps.constLast().version;
}

QString versionsScript()
{
    return resourceText(QStringLiteral(":/virda/schema/versions.sql"));
}

const Catalogue &baselineCatalogue()
{
    static const Catalogue catalogue =
        catalogueFromText(resourceText(QStringLiteral(":/virda/schema/baseline-catalogue.txt")));
    return catalogue;
}

const Catalogue &currentCatalogue()
{
    static const Catalogue catalogue =
        catalogueFromText(resourceText(QStringLiteral(":/virda/schema/current-catalogue.txt")));
    return catalogue;
}

} // namespace Schema
