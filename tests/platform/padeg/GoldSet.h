#pragma once

#include "platform/padeg/PadegApi.h"

#include <QList>
#include <QString>
#include <QStringList>

// The hand-checked declension gold sets in gold/*.tsv: per kind of text (full names, posts,
// departments) one entry a line, its six case forms separated by tabs; "#" starts a comment.
// The first set is names.tsv, posts.tsv, departments.tsv; the larger second one,
// names-large.tsv and so on, was written apart from it from the grammar.
class GoldSet
{
public:
    enum class Kind {
        Names,
        Posts,
        Departments,
    };
    static constexpr int caseCount = 6;
    enum class Series {
        First,
        Large,
    };

    static QList<Kind> kinds() { return {Kind::Names, Kind::Posts, Kind::Departments}; }
    static QList<Series> allSeries() { return {Series::First, Series::Large}; }
    static QString seriesName(Series series);
    static QString kindName(Kind kind);
    static QString caseName(int padeg);
    static PadegFunction function(Kind kind);

    // folder: where the .tsv files are; the built-in folder when empty.
    static GoldSet read(Kind kind, const QString &folder = QString(),
                        Series series = Series::First);

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QList<QStringList> &entries() const { return m_entries; }

    // text declined by the library's export; "<code N>" when it answers with an error.
    static QString decline(PadegFunction function, const QString &text, int padeg);

private:
    QList<QStringList> m_entries;
    QString m_error;
};
