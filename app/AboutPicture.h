#pragma once

#include <QPixmap>

namespace App {

// The about box's picture, drawn here: office blocks under a crane on a key colour that
// the box makes transparent.
QPixmap aboutPicture();

// The toolbar and window icon of a register: a coloured tile with the caption's first letter.
QPixmap registerIcon(const QString &caption, const QColor &color, int size = 32);

} // namespace App
