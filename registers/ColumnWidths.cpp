/*
 * Builds a grid column whose pixel width comes from a character count in the application font.
 */
#include "ColumnWidths.h"

#include <QApplication>
#include <QFontMetrics>

namespace Registers {

Grid::Column columnOf(const QString &field, int characters)
{
    // With an average character width of 7: 10 characters give 10*7+8=78; 3 characters give 29,
    // raised to 60; 0 gives 100.
    const int width = characters > 0
        ? qMax(60, characters * QFontMetrics(QApplication::font()).averageCharWidth() + 8) : 100;
    return Grid::Column(field, QString(), width);
}

} // namespace Registers
