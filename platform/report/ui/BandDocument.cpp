/*
 * Converts band HTML, where a placeholder is bracketed text, to and from a QTextDocument in which
 * each placeholder is one object replacement character, a chip, whose text is kept in a format
 * property. setBandHtml builds the chips and bandHtml turns them back into text; a literal "[" is
 * written "[[" in the HTML. ChipPainter, registered on the document's layout by
 * installChipPainter, sizes each chip and draws it as a rounded box with its text.
 */
#include "BandDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace Rpt {

namespace {

const QColor chipGround(0xdd, 0xe8, 0xfa);
const QColor chipEdge(0x86, 0xa8, 0xdc);
// Space between the chip's edge and its text on each side.
constexpr qreal chipPadding = 3;

// Besides newline and the paragraph and line separators, two further characters count as paragraph
// breaks, so a placeholder never spans one.
bool endsParagraph(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1)
           || c == QChar::LineSeparator || c == QLatin1Char('\n');
}

// The length of the placeholder that opens at `open`, up to its closing bracket; 0 when it
// does not close in its paragraph. Quoted strings and nested brackets are kept whole.
int placeholderLength(const QTextDocument *document, int open, int end)
{
    // In "[a[1]]" the depth goes 1, 2, 1, 0 and ends at the sixth character, so the length is 6. A
    // "]" inside quotes, as in "['a]']", does not count, and a backslash inside quotes skips the
    // next character.
    int depth = 0;
    QChar quote;
    for (int at = open; at < end; ++at) {
        const QChar c = document->characterAt(at);
        if (endsParagraph(c))
            return 0;
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++at;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']') && --depth == 0) {
            return at - open + 1;
        }
    }
    return 0;
}

QString textOf(const QTextDocument *document, int from, int length)
{
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

QTextCharFormat chipFormat(QTextCharFormat format, const QString &placeholder)
{
    format.setObjectType(BandDocument::chipObjectType);
    format.setProperty(BandDocument::chipTextProperty, placeholder);
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    format.setToolTip(placeholder);
    return format;
}

// The chip's font: its format's over the document's.
QFont chipFont(const QTextDocument *document, const QTextFormat &format)
{
    return format.toCharFormat().font().resolve(document->defaultFont());
}

bool isChip(const QTextCharFormat &format)
{
    return format.objectType() == BandDocument::chipObjectType;
}

} // namespace

void BandDocument::setBandHtml(QTextDocument *document, const QString &html)
{
    document->setHtml(html);
    struct Found
    {
        int at;
        int length;
    };
    QList<Found> found;
    const int end = document->characterCount();
    // Positions are collected first and replaced afterwards, since each replacement changes the
    // length of the text.
    for (int at = 0; at < end; ++at) {
        if (document->characterAt(at) != QLatin1Char('['))
            continue;
        // "[[" is an escaped bracket and is checked before a placeholder, so "[[x]" gives a
        // literal "[" followed by "x]".
        if (document->characterAt(at + 1) == QLatin1Char('[')) {
            found.append({at, 2});
            ++at;
            continue;
        }
        const int length = placeholderLength(document, at, end);
        // A bracket whose placeholder does not close stays as plain text.
        if (length > 0) {
            found.append({at, length});
            at += length - 1;
        }
    }
    QTextCursor cursor(document);
    // Replacing from the back keeps the stored positions of earlier finds valid.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        // A cursor's char format is that of the character before it, so at+1 reads the opening
        // bracket's format, which the chip or the literal bracket takes over.
        cursor.setPosition(it->at + 1);
        const QTextCharFormat format = cursor.charFormat();
        const QString text = textOf(document, it->at, it->length);
        cursor.setPosition(it->at);
        cursor.setPosition(it->at + it->length, QTextCursor::KeepAnchor);
        if (it->length == 2 && text == QStringLiteral("[["))
            cursor.insertText(QStringLiteral("["), format);
        else
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), chipFormat(format, text));
    }
}

QString BandDocument::bandHtml(const QTextDocument *document)
{
    // The work is done on a clone, so the shown document stays as it is.
    const std::unique_ptr<QTextDocument> copy(document->clone());
    QTextCursor cursor(copy.get());
    // Walking backwards, each insertion lands after the positions still to visit. Those positions
    // do not shift, and the brackets of a placeholder just inserted are not visited.
    for (int at = copy->characterCount() - 1; at >= 0; --at) {
        const QChar c = copy->characterAt(at);
        if (c == QLatin1Char('[')) {
            cursor.setPosition(at);
            // Each literal "[" becomes "[[", which setBandHtml reads back as one bracket.
            cursor.insertText(QStringLiteral("["));
        } else if (c == QChar::ObjectReplacementCharacter) {
            cursor.setPosition(at + 1);
            QTextCharFormat format = cursor.charFormat();
            if (!isChip(format))
                continue;
            const QString placeholder = format.stringProperty(chipTextProperty);
            // The chip properties are cleared so the placeholder text keeps only the character
            // format around it.
            format.clearProperty(QTextFormat::ObjectType);
            format.clearProperty(chipTextProperty);
            format.clearProperty(QTextFormat::TextVerticalAlignment);
            format.clearProperty(QTextFormat::TextToolTip);
            cursor.setPosition(at, QTextCursor::KeepAnchor);
            cursor.insertText(placeholder, format);
        }
    }
    const QString html = copy->toHtml();
    // Only the inside of the body is returned, as an HTML fragment; without a body the whole HTML
    // is returned.
    static const QRegularExpression body(QStringLiteral("<body[^>]*>\\n?(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(html);
    return match.hasMatch() ? match.captured(1) : html;
}

void BandDocument::insertChip(QTextCursor &cursor, const QString &placeholder)
{
    // The new chip takes the character format at the cursor; when that format is another chip's,
    // its object type and text are cleared first.
    QTextCharFormat format = cursor.charFormat();
    if (isChip(format)) {
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(chipTextProperty);
    }
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), chipFormat(format, placeholder));
}

QStringList BandDocument::chips(const QTextDocument *document)
{
    QStringList result;
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    for (int at = 0; at < document->characterCount(); ++at) {
        if (document->characterAt(at) != QChar::ObjectReplacementCharacter)
            continue;
        cursor.setPosition(at + 1);
        if (isChip(cursor.charFormat()))
            result.append(cursor.charFormat().stringProperty(chipTextProperty));
    }
    return result;
}

void BandDocument::installChipPainter(QTextDocument *document)
{
    document->documentLayout()->registerHandler(chipObjectType, new ChipPainter(document));
}

QSizeF ChipPainter::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QFontMetricsF metrics(chipFont(document, format),
                                document->documentLayout()->paintDevice());
    // The width is the text's advance plus 3 on each side, so a text 40 wide gives 46; the height
    // is the font's line height.
    return {metrics.horizontalAdvance(format.stringProperty(BandDocument::chipTextProperty))
                + 2 * chipPadding,
            metrics.height()};
}

void ChipPainter::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document,
                             int, const QTextFormat &format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    const QFont font = chipFont(document, format);
    const QFontMetricsF metrics(font, document->documentLayout()->paintDevice());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(chipEdge);
    painter->setBrush(chipGround);
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // the text keeps inside its ground even where the painter's font runs wider than the
    // document's
    const QString text = format.stringProperty(BandDocument::chipTextProperty);
    painter->setFont(font);
    const qreal room = rect.width() - 2 * chipPadding;
    const qreal width = painter->fontMetrics().horizontalAdvance(text);
    // The font shrinks in proportion to the room: a 10-point text that is 50 wide with 40 of room
    // drops to 8 points. A font whose pointSizeF is not above 0 scales its pixel size instead, to
    // at least 1.
    if (width > room && width > 0) {
        QFont narrower = font;
        if (font.pointSizeF() > 0)
            narrower.setPointSizeF(font.pointSizeF() * room / width);
        else
            narrower.setPixelSize(qMax(1, int(font.pixelSize() * room / width)));
        painter->setFont(narrower);
    }
    painter->setPen(charFormat.foreground().style() == Qt::NoBrush
                        ? QColor(Qt::black)
                        : charFormat.foreground().color());
    // The baseline sits one ascent of the unshrunk font below the top, even when a narrower font
    // is drawn.
    painter->drawText(QPointF(rect.left() + chipPadding, rect.top() + metrics.ascent()), text);
    painter->restore();
}

} // namespace Rpt
