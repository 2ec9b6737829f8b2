/*
 * Draws the about box picture and the register icons into pixmaps. aboutPicture paints on a
 * key-colour background with antialiasing off, then masks out every pixel of that colour.
 * registerIcon paints on a transparent pixmap with antialiasing on, so it needs no mask.
 */
#include "AboutPicture.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace App {

namespace {

const QColor keyColor(255, 0, 255);

void drawBlock(QPainter &painter, const QRect &block, const QColor &color)
{
    painter.fillRect(block, color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 170));
    // Window rows go every 16 px from 8 px below the top and columns every 14 px from 6 px in,
    // while each 8×10 window still ends inside the block. The block at (20, 80, 70, 110) gets x 26
    // to 68 and y 88 to 168: 4 columns by 6 rows.
    for (int y = block.top() + 8; y + 10 < block.bottom(); y += 16)
        for (int x = block.left() + 6; x + 8 < block.right(); x += 14)
            painter.drawRect(x, y, 8, 10);
}

void drawCrane(QPainter &painter)
{
    painter.setPen(QPen(QColor(230, 150, 20), 4));
    painter.drawLine(300, 190, 300, 24); // mast
    painter.drawLine(200, 28, 318, 28);  // jib
    // A diagonal from the mast head down to the jib at x 250.
    painter.drawLine(300, 24, 250, 28);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.drawLine(230, 28, 230, 84);  // hook line
    // The hook block is centred on the hook line at x 230.
    painter.fillRect(222, 84, 16, 10, QColor(90, 90, 90));
}

} // namespace

QPixmap aboutPicture()
{
    QPixmap picture(320, 200);
    picture.fill(keyColor);
    QPainter painter(&picture);
    // Antialiased edges would blend with the key colour into shades that the colour mask does not
    // remove.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawBlock(painter, QRect(20, 80, 70, 110), QColor(60, 100, 160));
    drawBlock(painter, QRect(100, 50, 80, 140), QColor(40, 80, 140));
    drawBlock(painter, QRect(190, 110, 90, 80), QColor(80, 120, 180));
    drawCrane(painter);
    // The ground is painted last, so it covers the foot of the mast line.
    painter.fillRect(0, 190, 320, 10, QColor(110, 90, 70));
    painter.end();
    // Nothing paints the corner (0, 0), so this reads the key colour as the pixmap stored it.
    const QColor transparent = picture.toImage().pixelColor(0, 0);
    picture.setMask(picture.createMaskFromColor(transparent, Qt::MaskInColor));
    return picture;
}

QPixmap registerIcon(const QString &caption, const QColor &color, int size)
{
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // The tile is inset 1 px, with a corner radius of a sixth of the size (5.33 at 32).
    tile.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    painter.fillPath(tile, color);
    QFont font = painter.font();
    font.setBold(true);
    // Integer arithmetic: a size of 32 gives a 19 px font, 64 gives 38 px.
    font.setPixelSize(size * 6 / 10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // An empty caption draws the tile alone.
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, caption.left(1));
    return icon;
}

} // namespace App
