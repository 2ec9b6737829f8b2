/*
 * Names of the template's elements and attributes, shared by the template reader and writer so
 * both spell them alike. paperFromKey turns a paper name from the page element into a QPageSize
 * id.
 */
#pragma once

// Element and attribute names of the template file: not user text.

#include <QPageSize>
#include <QString>

namespace Rpt::Internal::Tags {

inline const QString report = QStringLiteral("report");
inline const QString version = QStringLiteral("version");
inline const QString page = QStringLiteral("page");
inline const QString paper = QStringLiteral("paper");
inline const QString orientation = QStringLiteral("orientation");
inline const QString portrait = QStringLiteral("portrait");
inline const QString landscape = QStringLiteral("landscape");
inline const QString margins = QStringLiteral("margins");
inline const QString font = QStringLiteral("font");
inline const QString fontSize = QStringLiteral("fontSize");
inline const QString variable = QStringLiteral("variable");
inline const QString dataset = QStringLiteral("dataset");
inline const QString master = QStringLiteral("master");
inline const QString script = QStringLiteral("script");
inline const QString band = QStringLiteral("band");
inline const QString type = QStringLiteral("type");
inline const QString name = QStringLiteral("name");
inline const QString condition = QStringLiteral("condition");
inline const QString group = QStringLiteral("group");
inline const QString startNewPage = QStringLiteral("startNewPage");
// These two words are the texts the writer puts in boolean attributes.
inline const QString yes = QStringLiteral("true");
inline const QString no = QStringLiteral("false");
inline const QString rowKey = QStringLiteral("rowKey");
inline const QString rowTitle = QStringLiteral("rowTitle");
inline const QString columnKey = QStringLiteral("columnKey");
inline const QString columnTitle = QStringLiteral("columnTitle");
inline const QString cell = QStringLiteral("cell");
inline const QString aggregate = QStringLiteral("aggregate");
inline const QString rowTotals = QStringLiteral("rowTotals");
inline const QString columnTotals = QStringLiteral("columnTotals");
inline const QString grandTotal = QStringLiteral("grandTotal");
inline const QString format = QStringLiteral("format");
inline const QString corner = QStringLiteral("corner");

// Finds the page size whose QPageSize key matches key, ignoring case, by trying each id from 0
// through LastPageSize; "a4" finds A4. On a match *id is set and true is returned; when nothing
// matches, *id is left as it was and false is returned.
inline bool paperFromKey(const QString &key, QPageSize::PageSizeId *id)
{
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto candidate = QPageSize::PageSizeId(i);
        // Custom is skipped, so no key can select it.
        if (candidate != QPageSize::Custom
            && QPageSize::key(candidate).compare(key, Qt::CaseInsensitive) == 0) {
            *id = candidate;
            return true;
        }
    }
    return false;
}

} // namespace Rpt::Internal::Tags
