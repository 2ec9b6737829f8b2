// Accuracy of the declension library over the gold sets in tests/platform/padeg/gold (the
// first set and the large one): the share of right forms per kind of text and per case.
//
//   bench_declension [--wrong] [GOLD_FOLDER]
//
// --wrong lists every form the library gets wrong.

#include "GoldSet.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The right answers of one kind of text: right[i] counts the entries whose form for case i+1 was
// right, and total counts the entries.
struct Score
{
    int right[GoldSet::caseCount] = {};
    int total = 0;
};

// Each entry's first form is declined into every case and compared with the entry's form at that
// case's position. Case 1 therefore checks that the first form comes back unchanged. Each entry
// must hold caseCount forms. With listWrong, each miss is printed as it is found, before the
// summary row.
Score score(GoldSet::Kind kind, const GoldSet &set, bool listWrong)
{
    Score result;
    result.total = int(set.entries().size());
    for (const QStringList &forms : set.entries()) {
        for (int padeg = 1; padeg <= GoldSet::caseCount; ++padeg) {
            const QString got = GoldSet::decline(GoldSet::function(kind), forms.first(), padeg);
            if (got == forms.at(padeg - 1))
                ++result.right[padeg - 1];
            else if (listWrong)
                std::printf("  %s, %s: %s -> %s (expected %s)\n",
                            qPrintable(GoldSet::kindName(kind)),
                            qPrintable(GoldSet::caseName(padeg)), qPrintable(forms.first()),
                            qPrintable(got), qPrintable(forms.at(padeg - 1)));
        }
    }
    return result;
}

// Each case column is the share of entries right in that case; the last column is the share over
// all forms, entries times caseCount. For example, 190 right out of 200 entries shows 95.00%. An
// empty set prints 0.00% instead of dividing by zero.
void printRow(const QString &kind, const Score &score)
{
    std::printf("%-12s %5d", qPrintable(kind), score.total);
    int all = 0;
    for (int right : score.right) {
        std::printf(" %7.2f%%", score.total ? 100.0 * right / score.total : 0.0);
        all += right;
    }
    const int forms = score.total * GoldSet::caseCount;
    std::printf(" %7.2f%%\n", forms ? 100.0 * all / forms : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --wrong is removed wherever it stands, so the first remaining argument is the folder. An
    // absent folder is passed to GoldSet::read as an empty string.
    const bool listWrong = args.removeAll(QStringLiteral("--wrong")) > 0;
    const QString folder = args.value(0);

    // Each series prints a header with the case names cut to eight characters, then one row per
    // kind. The first set that fails to read prints its error to stderr and ends the run with code
    // 1.
    for (GoldSet::Series series : GoldSet::allSeries()) {
        std::printf("%s set\n", qPrintable(GoldSet::seriesName(series)));
        std::printf("%-12s %5s", "kind", "items");
        for (int padeg = 1; padeg <= GoldSet::caseCount; ++padeg)
            std::printf(" %8s", qPrintable(GoldSet::caseName(padeg).left(8)));
        std::printf(" %8s\n", "all");
        for (GoldSet::Kind kind : GoldSet::kinds()) {
            const GoldSet set = GoldSet::read(kind, folder, series);
            if (!set.isValid()) {
                std::fprintf(stderr, "%s\n", qPrintable(set.error()));
                return 1;
            }
            printRow(GoldSet::kindName(kind), score(kind, set, listWrong));
        }
    }
    return 0;
}
