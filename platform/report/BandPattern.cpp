#include "BandPattern.h"

#include "PreparedReport.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>

namespace Rpt {

namespace {

// Placeholders stand in the pattern's document as private-use characters of their own.
constexpr char16_t firstMarker = 0xE100;
constexpr int mostMarkers = 0x700;
// A value printed over three lines makes the sample of a taller row.
const QString tallSample = QStringLiteral("0<br/>0<br/>0");

bool isMarker(QChar c, int values)
{
    return c.unicode() >= firstMarker && c.unicode() < firstMarker + values;
}

bool same(qreal a, qreal b)
{
    return qAbs(a - b) < 0.01;
}

// Takes down the rectangles a document fills when it is painted: the borders and backgrounds
// of a table. Anything else it would draw apart from text (lines drawn with a pen, pictures,
// clipping, other shapes) makes the drawing not plain.
class FillRecorder : public QPaintEngine
{
public:
    struct Fill
    {
        QRectF rect;
        QBrush brush;
    };

    FillRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    QList<Fill> fills;
    bool plain = true;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if ((flags & DirtyClipEnabled) && state.isClipEnabled())
            plain = false;
        if ((flags & (DirtyClipPath | DirtyClipRegion)) && state.clipOperation() != Qt::NoClip)
            plain = false;
        if ((flags & DirtyOpacity) && state.opacity() < 1)
            plain = false;
        if ((flags & DirtyCompositionMode)
            && state.compositionMode() != QPainter::CompositionMode_SourceOver)
            plain = false;
    }

    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            addRect(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            addRect(QRectF(rects[i]));
    }
    void drawPath(const QPainterPath &path) override
    {
        addPolygon(path.toFillPolygon());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode)
            plain = false;
        else
            addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon.append(QPointF(points[i]));
        drawPolygon(polygon.constData(), int(polygon.size()), mode);
    }
    void drawLines(const QLineF *, int) override { plain = false; }
    void drawLines(const QLine *, int) override { plain = false; }
    void drawPoints(const QPointF *, int) override { plain = false; }
    void drawPoints(const QPoint *, int) override { plain = false; }
    void drawEllipse(const QRectF &) override { plain = false; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { plain = false; }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override
    {
        plain = false;
    }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        plain = false;
    }
    // the cells' text is laid out and painted by the pattern itself
    void drawTextItem(const QPointF &, const QTextItem &) override {}

private:
    void addPolygon(const QPolygonF &polygon)
    {
        const QRectF bounds = polygon.boundingRect();
        const bool isRect = std::all_of(polygon.cbegin(), polygon.cend(), [&](QPointF p) {
            return (same(p.x(), bounds.left()) || same(p.x(), bounds.right()))
                   && (same(p.y(), bounds.top()) || same(p.y(), bounds.bottom()));
        });
        if (isRect)
            addRect(bounds);
        else
            plain = false;
    }

    void addRect(const QRectF &rect)
    {
        if (m_pen.style() != Qt::NoPen || m_transform.isRotating() || !m_transform.isAffine())
            plain = false;
        else if (m_brush.style() == Qt::SolidPattern)
            fills.append({m_transform.mapRect(rect), m_brush});
        else if (m_brush.style() != Qt::NoBrush)
            plain = false;
    }

    QTransform m_transform;
    QBrush m_brush;
    QPen m_pen;
};

class FillDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_recorder; }
    FillRecorder &recorder() const { return m_recorder; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int dpi = int(PreparedReport::layoutDpi);
        constexpr int size = 1 << 20;
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return size;
        case PdmWidthMM:
        case PdmHeightMM:
            return int(size * 25.4 / dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable FillRecorder m_recorder;
};

// The rectangles a document fills, or nothing when it draws anything else.
std::optional<QList<FillRecorder::Fill>> recordFills(QTextDocument &document)
{
    FillDevice device;
    QPainter painter(&device);
    document.drawContents(&painter);
    painter.end();
    if (!device.recorder().plain)
        return std::nullopt;
    return device.recorder().fills;
}

// The paragraphs that print text: the cells of a one-row table, whose paragraphs around it
// must be empty, or the paragraphs of a band without tables. Nothing for other shapes.
std::optional<QList<QTextBlock>> textBlocks(const QTextDocument &document)
{
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    QList<QTextBlock> blocks;
    if (frames.isEmpty()) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            blocks.append(block);
        return blocks;
    }
    auto *table = frames.size() == 1 ? qobject_cast<QTextTable *>(frames.first()) : nullptr;
    if (!table || table->rows() != 1 || !table->childFrames().isEmpty())
        return std::nullopt;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(0, column);
        if (cell.column() != column || cell.columnSpan() != 1 || cell.rowSpan() != 1)
            return std::nullopt;
        const QTextBlock block = cell.firstCursorPosition().block();
        if (block != cell.lastCursorPosition().block())
            return std::nullopt;
        blocks.append(block);
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty() && document.frameAt(block.position()) != table)
            return std::nullopt;
    }
    return blocks;
}

// Whether a paragraph's text prints as it stands once its HTML has been read: HTML folds
// spaces other than single blanks between words and breaks lines at line breaks; control
// characters and right-to-left text are left to the document.
bool printsAsItStands(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
            || c == QChar::ObjectReplacementCharacter || c.unicode() == 0xFDD0
            || c.unicode() == 0xFDD1)
            return false;
        if (c.isSpace() && c != QLatin1Char(' ') && c != QChar::Nbsp)
            return false;
        if (c == QLatin1Char(' ')
            && (i == 0 || i + 1 == text.size() || text.at(i + 1) == QLatin1Char(' ')))
            return false;
    }
    return !text.isRightToLeft();
}

} // namespace

std::shared_ptr<const BandPattern> BandPattern::create(const QList<BandText::Segment> &segments,
                                                       const PageSetup &page, qreal width)
{
    std::shared_ptr<BandPattern> pattern(new BandPattern);
    if (!pattern->learn(segments, page, width))
        return nullptr;
    return pattern;
}

bool BandPattern::learn(const QList<BandText::Segment> &segments, const PageSetup &page,
                        qreal width)
{
    for (const BandText::Segment &segment : segments) {
        if (segment.isExpression)
            ++m_values;
        else if (std::any_of(segment.text.cbegin(), segment.text.cend(),
                             [](QChar c) { return isMarker(c, mostMarkers); }))
            return false;
    }
    if (m_values > mostMarkers)
        return false;
    const auto marker = [](int i) { return QString(QChar(char16_t(firstMarker + i))); };
    const auto markers =
        PreparedReport::createDocument(BandText::joined(segments, marker), page, width);
    if (!learnCells(*markers, m_values))
        return false;

    // the figures of a row with a line in every cell, and of rows where one cell is taller
    const auto sample = [&](int tall) {
        const auto value = [tall](int i) { return i == tall ? tallSample : QStringLiteral("0"); };
        return PreparedReport::createDocument(BandText::joined(segments, value), page, width);
    };
    const auto low = sample(-1);
    QList<qreal> lowHeights;
    if (!matchesDocument(*low, &lowHeights))
        return false;
    m_height = low->size().height();
    if (low->size().width() > width + 0.5)
        return false; // painted clipped to the page, as a document
    const auto lowFills = recordFills(*low);
    if (!lowFills)
        return false;
    for (const FillRecorder::Fill &fill : *lowFills)
        m_fills.append({fill.rect, fill.brush, false, false});

    qreal varying = 0;
    bool first = true;
    for (qsizetype c = 0; c < m_cells.size(); ++c) {
        const Cell &cell = m_cells.at(c);
        if (!cell.varies)
            continue;
        const int tall = std::find_if(cell.pieces.cbegin(), cell.pieces.cend(),
                                      [](const Piece &p) { return p.value >= 0; })->value;
        if (!learnGrowth(c, *sample(tall), lowHeights, first))
            return false;
        varying = qMax(varying, lowHeights.at(c) + cell.below);
        first = false;
    }
    // the varying cells decide the band's height unless the fixed ones are taller
    if (varying > m_height + 0.01)
        return false;
    m_varies = varying > 0;
    m_fixedHeight = !m_varies || same(varying, m_height) ? 0 : m_height;
    return true;
}

// Learns from a sample whose cell `column` is taller than in the low sample how the band
// grows with the cell and which of its rectangles move with the row's bottom.
bool BandPattern::learnGrowth(qsizetype column, QTextDocument &high,
                              const QList<qreal> &lowHeights, bool first)
{
    QList<qreal> highHeights;
    if (!matchesDocument(high, &highHeights))
        return false;
    // the band must grow with the cell: it is then the tallest of the row
    const qreal rise = high.size().height() - m_height;
    if (rise < 1)
        return false;
    for (qsizetype other = 0; other < m_cells.size(); ++other) {
        if (other != column && !same(highHeights.at(other), lowHeights.at(other)))
            return false;
    }
    m_cells[column].below = high.size().height() - highHeights.at(column);
    // borders and backgrounds either stay or move with the row's bottom, the same for
    // every cell that grows
    const auto highFills = recordFills(high);
    if (!highFills || highFills->size() != m_fills.size())
        return false;
    const auto follows = [&](qreal before, qreal after, bool *flag) {
        const bool moves = same(after - before, rise);
        if ((!moves && !same(after, before)) || (!first && moves != *flag))
            return false;
        *flag = moves;
        return true;
    };
    for (qsizetype i = 0; i < m_fills.size(); ++i) {
        Fill &fill = m_fills[i];
        const QRectF &moved = highFills->at(i).rect;
        if (highFills->at(i).brush != fill.brush || !same(moved.left(), fill.rect.left())
            || !same(moved.right(), fill.rect.right())
            || !follows(fill.rect.top(), moved.top(), &fill.topFollows)
            || !follows(fill.rect.bottom(), moved.bottom(), &fill.bottomFollows))
            return false;
    }
    return true;
}

// How a paragraph is laid out: its alignment, wrapping and one character format; nothing for
// a paragraph that does not qualify.
std::optional<BandPattern::Cell> BandPattern::cellShape(const QTextBlock &block,
                                                         const QTextDocument &document)
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    if (block.textList() || blockFormat.lineHeightType() != QTextBlockFormat::SingleHeight
        || blockFormat.indent() != 0 || blockFormat.textIndent() != 0
        || block.textDirection() != Qt::LeftToRight)
        return std::nullopt;
    Qt::Alignment alignment = blockFormat.hasProperty(QTextFormat::BlockAlignment)
                                  ? blockFormat.alignment()
                                  : document.defaultTextOption().alignment();
    alignment &= Qt::AlignHorizontal_Mask;
    alignment &= ~Qt::AlignAbsolute;
    if (!alignment)
        alignment = Qt::AlignLeft;
    if (alignment != Qt::AlignLeft && alignment != Qt::AlignRight
        && alignment != Qt::AlignHCenter)
        return std::nullopt;

    Cell cell;
    cell.option = document.defaultTextOption();
    cell.option.setTextDirection(Qt::LeftToRight);
    cell.option.setAlignment(alignment);
    cell.option.setTabs(blockFormat.tabPositions());
    if (blockFormat.nonBreakableLines())
        cell.option.setWrapMode(QTextOption::ManualWrap);
    cell.format = block.charFormat();
    bool first = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!first && format != cell.format)
            return std::nullopt;
        cell.format = format;
        first = false;
    }
    // a highlight behind the text would be taken down with the sample's text as a fill: it
    // may only be the colour of what lies behind it anyway (a cell's colour passes to its text)
    if (cell.format.background().style() != Qt::NoBrush) {
        auto *table = qobject_cast<QTextTable *>(document.frameAt(block.position()));
        const QBrush behind = table ? table->cellAt(block.position()).format().background()
                                    : blockFormat.background();
        if (cell.format.background() != behind)
            return std::nullopt;
    }
    cell.font = cell.format.font().resolve(document.defaultFont());
    return cell;
}

// Learns each paragraph's shape and where its placeholders stand from the band laid out with
// a marker character for every placeholder.
bool BandPattern::learnCells(const QTextDocument &markers, int values)
{
    const std::optional<QList<QTextBlock>> blocks = textBlocks(markers);
    if (!blocks)
        return false;
    int found = 0;
    for (const QTextBlock &block : *blocks) {
        std::optional<Cell> cell = cellShape(block, markers);
        if (!cell)
            return false;
        for (const QChar c : block.text()) {
            if (c == QChar::ObjectReplacementCharacter || c == QChar::LineSeparator)
                return false;
            if (isMarker(c, values)) {
                cell->pieces.append({c.unicode() - firstMarker, QString()});
                cell->varies = true;
                ++found;
            } else if (!cell->pieces.isEmpty() && cell->pieces.last().value < 0) {
                cell->pieces.last().text += c;
            } else {
                cell->pieces.append({-1, QString(c)});
            }
        }
        m_cells.append(*cell);
    }
    return found == values;
}

// Lays the cells out as the document laid them out, checks every line against it and gives
// the cells' text heights; also learns where each cell's text sits and how wide its lines are.
bool BandPattern::matchesDocument(const QTextDocument &document, QList<qreal> *cellHeights)
{
    const std::optional<QList<QTextBlock>> blocks = textBlocks(document);
    if (!blocks || blocks->size() != m_cells.size())
        return false;
    QAbstractTextDocumentLayout *documentLayout = document.documentLayout();
    for (qsizetype column = 0; column < blocks->size(); ++column) {
        Cell &cell = m_cells[column];
        const QTextBlock &block = blocks->at(column);
        const QTextLayout *theirs = block.layout();
        if (!theirs || theirs->lineCount() < 1)
            return false;
        const QRectF bounds = documentLayout->blockBoundingRect(block);
        const QPointF origin = bounds.topLeft() - theirs->boundingRect().topLeft();
        if (cell.lineWidth == 0) {
            cell.origin = origin;
            cell.lineWidth = theirs->lineAt(0).width();
            cell.lineHeight = theirs->lineAt(0).height();
        } else if (!same(origin.x(), cell.origin.x()) || !same(origin.y(), cell.origin.y())) {
            return false; // the text moved: the cell is not aligned at its top
        }
        QTextLayout mine(QString(), QFont(), PreparedReport::layoutDevice());
        layOut(mine, column, block.text());
        if (mine.lineCount() != theirs->lineCount())
            return false;
        qreal height = 0;
        for (int i = 0; i < mine.lineCount(); ++i) {
            const QTextLine a = mine.lineAt(i);
            const QTextLine b = theirs->lineAt(i);
            if (a.textStart() != b.textStart() || a.textLength() != b.textLength()
                || !same(a.x(), b.x()) || !same(a.y(), b.y()) || !same(a.height(), b.height())
                || !same(a.naturalTextWidth(), b.naturalTextWidth())
                || !same(a.cursorToX(a.textStart()), b.cursorToX(b.textStart())))
                return false;
            height += a.height();
        }
        if (!same(height, bounds.height()))
            return false;
        cellHeights->append(height);
    }
    return true;
}

QString BandPattern::cellText(const Cell &cell, const QStringList &values) const
{
    QString text;
    for (const Piece &piece : cell.pieces)
        text += piece.value < 0 ? piece.text : values.at(piece.value);
    return text;
}

// A font keeps the font engine it was last used with, for the thread it was used on, and a
// format keeps the hash it was last compared by: two threads laying text out in one shared
// font or format would change it under each other's hands. Each thread lays the cells out
// in copies of its own.
const QList<BandPattern::ThreadCopy> &BandPattern::threadCopies() const
{
    const std::lock_guard lock(m_copiesMutex);
    QList<ThreadCopy> &copies = m_threadCopies[QThread::currentThread()];
    if (copies.isEmpty()) {
        for (const Cell &cell : m_cells) {
            ThreadCopy copy{cell.font, QTextCharFormat()};
            // a setter that changes something gives the font data of its own
            const QFont::StyleStrategy strategy = copy.font.styleStrategy();
            copy.font.setStyleStrategy(QFont::StyleStrategy(strategy ^ QFont::PreferQuality));
            copy.font.setStyleStrategy(strategy);
            copy.format.merge(cell.format);
            copies.append(copy);
        }
    }
    return copies;
}

void BandPattern::layOut(QTextLayout &layout, qsizetype column, const QString &text) const
{
    const Cell &cell = m_cells.at(column);
    const ThreadCopy &copy = threadCopies().at(column);
    layout.setText(text);
    layout.setFont(copy.font);
    layout.setTextOption(cell.option);
    layout.setFormats({QTextLayout::FormatRange{0, int(text.size()), copy.format}});
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(cell.lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// The height of a cell's text, or nothing when a line of it is not as high as the sample's
// (a glyph from a fallback font).
std::optional<qreal> BandPattern::textHeight(qsizetype column, const QString &text) const
{
    QTextLayout layout(QString(), QFont(), PreparedReport::layoutDevice());
    layOut(layout, column, text);
    qreal height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal line = layout.lineAt(i).height();
        if (!same(line, m_cells.at(column).lineHeight))
            return std::nullopt;
        height += line;
    }
    return height;
}

std::optional<QStringList> BandPattern::cellTexts(const QStringList &values) const
{
    if (values.size() != m_values)
        return std::nullopt;
    QStringList texts;
    texts.reserve(m_cells.size());
    for (const Cell &cell : m_cells) {
        QString text = cellText(cell, values);
        if (cell.varies && !text.isEmpty() && !printsAsItStands(text))
            return std::nullopt;
        texts.append(std::move(text));
    }
    return texts;
}

std::optional<qreal> BandPattern::height(const QStringList &cells) const
{
    if (!m_varies)
        return m_height;
    qreal varying = 0;
    for (qsizetype c = 0; c < m_cells.size(); ++c) {
        const Cell &cell = m_cells.at(c);
        if (!cell.varies)
            continue;
        const std::optional<qreal> text = textHeight(c, cells.at(c));
        if (!text)
            return std::nullopt;
        varying = qMax(varying, *text + cell.below);
    }
    // a row lower than the sample's would need the fixed cells' own height, not learnt
    if (varying < m_height - 0.01 && m_fixedHeight == 0)
        return std::nullopt;
    return qMax(varying, m_fixedHeight);
}

void BandPattern::paint(QPainter &painter, const QStringList &cells, qreal height) const
{
    // neighbouring rectangles of one opaque colour are filled in one go: a PDF page gets one
    // fill of a row's borders instead of one with its own state for every side
    const qreal rise = height - m_height;
    QVarLengthArray<QRectF, 32> run;
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < m_fills.size(); ++i) {
        const Fill &fill = m_fills.at(i);
        QRectF rect = fill.rect;
        if (fill.topFollows)
            rect.setTop(rect.top() + rise);
        if (fill.bottomFollows)
            rect.setBottom(rect.bottom() + rise);
        run.append(rect);
        const bool last = i + 1 == m_fills.size() || !fill.brush.isOpaque()
                          || m_fills.at(i + 1).brush != fill.brush;
        if (last) {
            painter.setBrush(fill.brush);
            painter.drawRects(run.constData(), int(run.size()));
            run.clear();
        }
    }
    painter.setPen(QPalette().color(QPalette::Text));
    for (qsizetype c = 0; c < m_cells.size(); ++c) {
        const QString &text = cells.at(c);
        if (text.isEmpty())
            continue;
        const Cell &cell = m_cells.at(c);
        QTextLayout layout(QString(), QFont(), PreparedReport::layoutDevice());
        layOut(layout, c, text);
        layout.draw(&painter, cell.origin);
    }
}

} // namespace Rpt
