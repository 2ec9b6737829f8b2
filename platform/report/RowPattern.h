#pragma once

#include "BandText.h"
#include "ReportTemplate.h"

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextOption>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;
class QTextLayout;

namespace Rpt {

// A band that is one table row of plain-text cells: the row that a register prints once for
// every record. Laying such a band out as a document for every record costs far more than
// the row itself; the pattern lays the band out as a document once, learns where each cell's
// text goes, how the row's height follows the cells' lines and which rectangles its borders
// and backgrounds fill, and from then on lays out and paints only the cells' text lines.
//
// A band qualifies when its text makes a single one-row table, every placeholder stands in a
// cell's text, every cell holds one paragraph in one character format, aligned left, right or
// centre at the top of the cell, and its borders and backgrounds are plain rectangles. The
// pattern checks its own figures against the document on two sample rows and declines the
// band when anything differs. A record whose values would print otherwise in a document
// (spaces that HTML would fold, line breaks, control or right-to-left characters, a line of
// another height, such as a glyph from a fallback font) is laid out as a document as before.
//
// Immutable once made, so the preview may paint from it while the report is still being
// prepared on another thread.
class RowPattern
{
public:
    // Null when the band does not qualify.
    static std::shared_ptr<const RowPattern> create(const QList<BandText::Segment> &segments,
                                                    const PageSetup &page, qreal width);

    // The cells' texts for the placeholders' values as printed (plain text, one per
    // placeholder in order), or nothing when the record must be laid out as a document.
    std::optional<QStringList> cellTexts(const QStringList &values) const;
    // The band's height with these cells, or nothing when it must be laid out as a document.
    std::optional<qreal> height(const QStringList &cells) const;
    // The band at the painter's origin in layout pixels, `height` high (from height()).
    void paint(QPainter &painter, const QStringList &cells, qreal height) const;

private:
    struct Piece
    {
        int value = -1; // the placeholder's index, or -1 for literal text
        QString text;
    };
    struct Cell
    {
        QList<Piece> pieces;
        QTextCharFormat format;
        QFont font;
        QTextOption option;
        QPointF origin;      // where the paragraph's layout sits in the band
        qreal lineWidth = 0;
        qreal lineHeight = 0;
        qreal below = 0;     // the band's height less the cell's text height when it is the tallest
        bool varies = false; // holds a placeholder
    };
    // A rectangle of borders or background; its top and bottom follow the row's height or not.
    struct Fill
    {
        QRectF rect;
        QBrush brush;
        bool topFollows = false;
        bool bottomFollows = false;
    };

    RowPattern() = default;
    bool learn(const QList<BandText::Segment> &segments, const PageSetup &page, qreal width);
    bool learnCells(const QTextDocument &markers, int values);
    bool matchesDocument(const QTextDocument &document, QList<qreal> *cellHeights);
    static void layOut(QTextLayout &layout, const Cell &cell, const QString &text);
    QString cellText(const Cell &cell, const QStringList &values) const;
    qreal textHeight(const Cell &cell, const QString &text, bool *regular = nullptr) const;

    QList<Cell> m_cells;
    QList<Fill> m_fills;
    int m_values = 0;
    qreal m_height = 0;      // the band's height with one line in every varying cell
    qreal m_fixedHeight = 0; // what the cells without placeholders alone need
    bool m_varies = false;   // some cell holds a placeholder
};

} // namespace Rpt
