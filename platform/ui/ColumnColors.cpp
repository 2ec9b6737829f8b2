#include "ColumnColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace Ui {

namespace {

ColumnColors g_colors;

int mulDiv(int a, int b, int c)
{
    const int product = a * b;
    return (product + c / 2) / c; // operands are never negative here
}

int lighten(int component, int percent)
{
    return component + mulDiv(255 - component, percent, 100);
}

} // namespace

QColor Lighter(const QColor &color, int percent)
{
    const QColor rgb = color.toRgb();
    return QColor(lighten(rgb.red(), percent), lighten(rgb.green(), percent),
                  lighten(rgb.blue(), percent));
}

void ColumnColors::initialise()
{
    g_colors.editable = QGuiApplication::palette().color(QPalette::ToolTipBase);
    g_colors.editableLight = Lighter(g_colors.editable, 70);
    g_colors.filterRow = QColor(0xC4, 0xE4, 0xFF);
    g_colors.filterRowLight = Lighter(g_colors.filterRow, 70);
    g_colors.readOnly = QColor(0xE6, 0xE6, 0xF0);
    g_colors.readOnlyLight = Lighter(g_colors.readOnly, 50);
}

const ColumnColors &columnColors()
{
    // the tooltip colour is the desktop's as it is now, changed while the program runs too
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        g_colors.editable = QGuiApplication::palette().color(QPalette::ToolTipBase);
    return g_colors;
}

} // namespace Ui
