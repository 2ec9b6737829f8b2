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
#include <mutex>
#include <unordered_map>
#include <optional>

class QPainter;
class QTextBlock;
class QTextDocument;
class QTextLayout;
class QThread;

namespace Rpt {

// A band of plain text in a fixed shape: the table row that a register prints once for every
// record, a page's column titles or its footer line. Laying such a band out as a document
// every time costs far more than its text; the pattern lays the band out as a document once,
// learns where each paragraph's text goes, how the band's height follows the text's lines and
// which rectangles its borders and backgrounds fill, and from then on lays out and paints only
// the text lines.
//
// A band qualifies when its text makes a single one-row table whose cells are its paragraphs
// (with nothing printed around the table), or paragraphs without a table; every placeholder
// stands in a paragraph's text; every paragraph is in one character format, aligned left,
// right or centre, and stays in its place when the text of another grows (so a cell aligned
// to the middle qualifies only where it is always the tallest or nothing varies); borders and
// backgrounds are plain rectangles. The pattern checks its own figures against the document
// on sample bands and declines the band when anything differs. A band whose values would
// print otherwise in a document (spaces that HTML would fold, line breaks, control or
// right-to-left characters, a line of another height, such as a glyph from a fallback font)
// is laid out as a document as before.
//
// Immutable once made (each thread lays text out in copies of its own), so the preview may
// paint from it while the report is still being prepared on another thread.
class BandPattern
{
public:
    // Null when the band does not qualify.
    static std::shared_ptr<const BandPattern> create(const QList<BandText::Segment> &segments,
                                                     const PageSetup &page, qreal width);

    // The paragraphs' texts for the placeholders' values as printed (plain text, one per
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
    // One of the band's paragraphs: a table cell, or a paragraph of a band without a table.
    struct Cell
    {
        QList<Piece> pieces;
        QTextCharFormat format;
        QFont font;
        QTextOption option;
        QPointF origin;      // where the paragraph's layout sits in the band
        qreal lineWidth = 0;
        qreal lineHeight = 0;
        qreal below = 0;     // the band's height less the text's when this cell is the tallest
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

    BandPattern() = default;
    bool learn(const QList<BandText::Segment> &segments, const PageSetup &page, qreal width);
    static std::optional<Cell> cellShape(const QTextBlock &block, const QTextDocument &document);
    bool learnCells(const QTextDocument &markers, int values);
    bool learnGrowth(qsizetype column, QTextDocument &high, const QList<qreal> &lowHeights,
                     bool first);
    bool matchesDocument(const QTextDocument &document, QList<qreal> *cellHeights);
    struct ThreadCopy
    {
        QFont font;
        QTextCharFormat format;
    };
    const QList<ThreadCopy> &threadCopies() const;
    void layOut(QTextLayout &layout, qsizetype column, const QString &text) const;
    QString cellText(const Cell &cell, const QStringList &values) const;
    std::optional<qreal> textHeight(qsizetype column, const QString &text) const;

    QList<Cell> m_cells;
    QList<Fill> m_fills;
    int m_values = 0;
    qreal m_height = 0;      // the band's height with one line in every varying cell
    qreal m_fixedHeight = 0; // what the cells without placeholders alone need
    bool m_varies = false;   // some cell holds a placeholder
    mutable std::mutex m_copiesMutex;
    mutable std::unordered_map<QThread *, QList<ThreadCopy>> m_threadCopies; // by the mutex
};

} // namespace Rpt
