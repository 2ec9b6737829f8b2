#pragma once

#include <QColor>

namespace Ui {

// The six cell colours of the grids' column colouring, fixed once at start-up but for the
// tooltip colour itself, which columnColors() reads from the desktop each time.
struct ColumnColors
{
    QColor editable;          // the tooltip background of the desktop, as it is now
    QColor editableLight;     // lightened by 70
    QColor filterRow;         // RGB(196, 228, 255)
    QColor filterRowLight;    // lightened by 70
    QColor readOnly;          // RGB(230, 230, 240)
    QColor readOnlyLight;     // lightened by 50

    // Computes the colours from the current palette and keeps them for columnColors().
    static void initialise();
};

const ColumnColors &columnColors();

// Each of red, green and blue moved `percent` of the way to 255, rounded half away from zero:
// 0 keeps the colour, 100 gives white.
QColor Lighter(const QColor &color, int percent);

} // namespace Ui
