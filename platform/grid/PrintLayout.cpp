/*
 * Chooses the orientation, one scale and the column bands from the widths alone.
 */
#include "PrintLayout.h"

#include <numeric>

namespace Grid {

PrintLayout layoutForPrint(const QList<double> &widths, double portraitWidth,
                           double landscapeWidth, double minimumScale)
{
    PrintLayout layout;
    const double total = std::accumulate(widths.cbegin(), widths.cend(), 0.0);
    layout.landscape = total > portraitWidth;
    const double page = layout.landscape ? landscapeWidth : portraitWidth;
    // For example, a total of 1000 on an 800-wide page with minimum 0.6 scales to 0.8. With
    // minimum 0.9 it stays at 0.9 and the columns split into bands.
    if (total > page)
        layout.scale = qMax(minimumScale, page / total);
    QList<int> band;
    double used = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const double width = widths[column] * layout.scale;
        // The small tolerance keeps rounding from moving an exactly fitting column into a new
        // band. A band never starts empty.
        if (!band.isEmpty() && used + width > page * 1.0001) {
            layout.bands.append(band);
            band.clear();
            used = 0;
        }
        band.append(column);
        used += width;
    }
    // An empty width list still gives one empty band.
    if (!band.isEmpty() || layout.bands.isEmpty())
        layout.bands.append(band);
    return layout;
}

} // namespace Grid
