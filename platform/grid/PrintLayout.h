#pragma once

#include <QList>

namespace Grid {

// How a grid goes onto paper: the page's orientation, one scale for every page, and the
// columns cut into bands of whole columns where even the smallest readable scale leaves them
// wider than a page. Widths and page sizes are in one unit (points); no widget involved.
struct PrintLayout
{
    bool landscape = false;
    double scale = 1.0;          // 1 = the widths as on screen; never below the minimum
    QList<QList<int>> bands;     // indexes into the widths, each band on pages of its own
    bool scaled() const { return scale < 0.999; }
    bool split() const { return bands.size() > 1; }
};

// Portrait when the columns fit its width, else landscape; scaled down to fit as far as
// `minimumScale`; beyond that split into bands at that scale. A column wider than a page
// alone stands in a band of its own.
PrintLayout layoutForPrint(const QList<double> &widths, double portraitWidth,
                           double landscapeWidth, double minimumScale);

} // namespace Grid
