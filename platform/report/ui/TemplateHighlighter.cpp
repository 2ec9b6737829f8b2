/*
 * Colours template source one block at a time with a small state machine. highlightBlock starts
 * each block in the state the previous block ended in (Text, Tag, CData or Comment) and hands the
 * rest of the line to that state's scanner. Each scanner formats a piece, may switch the state,
 * and returns where the next scan starts. Placeholders in plain text, in attribute values and in
 * CDATA content are all found by the same bracket matcher. The final state is stored, so a tag,
 * comment or CDATA section that spans lines goes on being coloured in the next block.
 */
#include "TemplateHighlighter.h"

namespace Rpt {

namespace {

const QString cdataStart = QStringLiteral("<![CDATA[");
const QString cdataEnd = QStringLiteral("]]>");
const QString commentStart = QStringLiteral("<!--");
const QString commentEnd = QStringLiteral("-->");

QTextCharFormat charFormat(const QColor &colour, bool bold = false, bool italic = false)
{
    QTextCharFormat result;
    result.setForeground(colour);
    if (bold)
        result.setFontWeight(QFont::Bold);
    result.setFontItalic(italic);
    return result;
}

bool isNameChar(QChar c)
{
    // Letters, digits and _ - : . all count, so a name such as "a:b.c-d" is scanned as one name.
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u':' || c == u'.';
}

// Where a placeholder that opens at `from` closes (the index after its "]"), minding nested
// brackets and quoted texts; `to` when it does not close before it.
int placeholderEnd(const QString &text, int from, int to)
{
    // Depth counts open brackets outside quotes. For "[f["]"]]" the first "[" gives 1 and the
    // second gives 2; the "]" between the quotes is skipped; the next "]" gives 1 and the last
    // gives 0, so the result is 8.
    int depth = 0;
    QChar quote;
    for (int i = from; i < to; ++i) {
        const QChar c = text.at(i);
        // Inside a quote only the same quote mark ends it, so brackets and the other quote mark
        // there are ignored.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']' && --depth == 0) {
            return i + 1;
        }
    }
    // An unclosed placeholder runs to the end of the range and is coloured up to there.
    return to;
}

} // namespace

TemplateHighlighter::TemplateHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_tag(charFormat(QColor(0x00, 0x33, 0x99), true))
    , m_attribute(charFormat(QColor(0x8b, 0x00, 0x8b)))
    , m_value(charFormat(QColor(0x00, 0x66, 0x00)))
    , m_comment(charFormat(QColor(0x80, 0x80, 0x80), false, true))
    , m_cdata(charFormat(QColor(0x80, 0x80, 0x80), true))
    , m_htmlTag(charFormat(QColor(0x00, 0x80, 0x80)))
    , m_placeholder(charFormat(QColor(0xa0, 0x40, 0x00), true))
{
    // setFormat replaces earlier formats. Placeholders are marked after the value or HTML tag
    // colour, so this format and background win inside those.
    m_placeholder.setBackground(QColor(0xff, 0xf3, 0xd6));
}

void TemplateHighlighter::highlightBlock(const QString &text)
{
    // previousBlockState() is -1 for the first block or one never highlighted, so the state falls
    // back to Text.
    auto state = State(std::max(0, previousBlockState()));
    int i = 0;
    // Each scanner either returns a later index or switches the state. A comment returns at its
    // "<" in Comment state, and scanComment then moves past it.
    while (i < text.size()) {
        switch (state) {
        case Text:
            i = scanText(text, i, state);
            break;
        case Tag:
            i = scanTag(text, i, state);
            break;
        case CData:
            i = scanCData(text, i, state);
            break;
        case Comment:
            i = scanComment(text, i, state);
            break;
        }
    }
    // A changed end state makes QSyntaxHighlighter rehighlight the following block as well.
    setCurrentBlockState(state);
}

int TemplateHighlighter::scanText(const QString &text, int from, State &state)
{
    const int open = int(text.indexOf(u'<', from));
    const int end = open < 0 ? int(text.size()) : open;
    // Text up to the next "<", or to the line end, can hold placeholders.
    markPlaceholders(text, from, end);
    if (open < 0)
        return end;
    if (QStringView(text).mid(open).startsWith(cdataStart)) {
        setFormat(open, int(cdataStart.size()), m_cdata);
        state = CData;
        return open + int(cdataStart.size());
    }
    if (QStringView(text).mid(open).startsWith(commentStart)) {
        state = Comment;
        // The scan returns at "<" so that scanComment colours the opener as part of the comment.
        return open;
    }
    int name = open + 1;
    // One or more "/" or "?" are skipped before the name. "</band>" colours "</band" and leaves
    // ">" for scanTag to close; "<?xml" colours "<?xml".
    while (name < text.size() && (text.at(name) == u'/' || text.at(name) == u'?'))
        ++name;
    while (name < text.size() && isNameChar(text.at(name)))
        ++name;
    setFormat(open, name - open, m_tag);
    state = Tag;
    return name;
}

int TemplateHighlighter::scanTag(const QString &text, int from, State &state)
{
    const QChar c = text.at(from);
    // Closes on ">", "/>" or "?>". mid() past the end is empty, so a "/" at the line end does not
    // close the tag.
    if (c == u'>' || ((c == u'/' || c == u'?') && text.mid(from + 1, 1) == u">")) {
        const int length = c == u'>' ? 1 : 2;
        setFormat(from, length, m_tag);
        state = Text;
        return from + length;
    }
    if (c == u'"' || c == u'\'') {
        const int close = int(text.indexOf(c, from + 1));
        // An unclosed value is coloured to the line end, but the next block resumes in Tag, not
        // inside the value.
        const int end = close < 0 ? int(text.size()) : close + 1;
        setFormat(from, end - from, m_value);
        markPlaceholders(text, from + 1, end);
        return end;
    }
    int end = from;
    while (end < text.size() && isNameChar(text.at(end)))
        ++end;
    // Whitespace, "=" and any other character are stepped over one at a time and keep their
    // format.
    if (end == from)
        return from + 1;
    setFormat(from, end - from, m_attribute);
    return end;
}

int TemplateHighlighter::scanCData(const QString &text, int from, State &state)
{
    const int close = int(text.indexOf(cdataEnd, from));
    // Without "]]>" the whole rest of the line is content, and the state stays CData for the next
    // block.
    const int end = close < 0 ? int(text.size()) : close;
    markContent(text, from, end);
    if (close < 0)
        return end;
    setFormat(close, int(cdataEnd.size()), m_cdata);
    state = Text;
    return close + int(cdataEnd.size());
}

int TemplateHighlighter::scanComment(const QString &text, int from, State &state)
{
    const int close = int(text.indexOf(commentEnd, from));
    // The coloured span includes "-->". Without it, the state stays Comment.
    const int end = close < 0 ? int(text.size()) : close + int(commentEnd.size());
    setFormat(from, end - from, m_comment);
    if (close >= 0)
        state = Text;
    return end;
}

// The HTML of a band: its tags lighter than the template's own, placeholders over both.
void TemplateHighlighter::markContent(const QString &text, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (text.at(i) != u'<')
            continue;
        const int close = int(text.indexOf(u'>', i));
        // A tag runs from "<" to the next ">". It is clipped at `to` when that ">" is missing or
        // lies beyond the content.
        const int end = close < 0 || close >= to ? to : close + 1;
        setFormat(i, end - i, m_htmlTag);
        // The loop's ++i resumes the search right after the tag.
        i = end - 1;
    }
    // Marked last, so placeholders override the HTML tag colour.
    markPlaceholders(text, from, to);
}

void TemplateHighlighter::markPlaceholders(const QString &text, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (text.at(i) != u'[')
            continue;
        // Both characters of "[[" are skipped, so "[[x]" colours nothing.
        if (i + 1 < to && text.at(i + 1) == u'[') {
            ++i; // "[[" prints a bracket
            continue;
        }
        const int end = placeholderEnd(text, i, to);
        setFormat(i, end - i, m_placeholder);
        // The search resumes after the placeholder, so brackets nested inside it are not matched
        // again.
        i = end - 1;
    }
}

} // namespace Rpt
