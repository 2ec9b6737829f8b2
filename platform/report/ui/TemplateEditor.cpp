/*
 * Builds a plain-text template editor with a line-number gutter and two full-width background
 * marks, one for the cursor's line and one for an error line. The gutter is a child widget laid
 * over the left viewport margin. The editor sizes that margin from the digit count, scrolls or
 * repaints the gutter on updateRequest and paints the numbers itself. setErrorLine takes a 1-based
 * line, where 0 or less means no mark, and both marks are rebuilt on every cursor move.
 */
#include "TemplateEditor.h"

#include "TemplateHighlighter.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

namespace Rpt {

namespace {

const QColor errorLineColor(0xff, 0xd8, 0xd8);
const QColor currentLineColor(0xf3, 0xf6, 0xfb);
const QColor numbersGround(0xf0, 0xf0, 0xf0);
const QColor numbersColor(0x90, 0x90, 0x90);
const QColor errorNumberColor(0xc0, 0x00, 0x00);
constexpr int numberPadding = 6;

// The strip left of the text that shows the line numbers; the editor paints it.
class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(TemplateEditor *editor) : QWidget(editor), m_editor(editor) {}

    QSize sizeHint() const override { return QSize(m_editor->lineNumberWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        m_editor->paintLineNumbers(this, event->rect());
    }

private:
    TemplateEditor *m_editor; // the parent
};

} // namespace

TemplateEditor::TemplateEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lineNumbers(new LineNumberArea(this))
    , m_highlighter(new TemplateHighlighter(document()))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab is as wide as four spaces of the fixed-pitch font.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TemplateEditor::updateMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, &TemplateEditor::scrollLineNumbers);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TemplateEditor::updateMarks);
    updateMargin();
    updateMarks();
}

void TemplateEditor::setErrorLine(int line)
{
    if (line == m_errorLine)
        return;
    m_errorLine = line;
    updateMarks();
    m_lineNumbers->update();
}

void TemplateEditor::goToLine(int line)
{
    // Lines are 1-based and anything below 1 goes to the first line; a line past the end leaves
    // the cursor where it is.
    const QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    setTextCursor(cursor);
    centerCursor();
}

void TemplateEditor::insertAtCursor(const QString &text)
{
    insertPlainText(text);
    // After inserting "sum()" the cursor steps back one character to sit between the parentheses.
    if (text.endsWith(QLatin1String("()")))
        moveCursor(QTextCursor::PreviousCharacter);
    setFocus();
}

int TemplateEditor::lineNumberWidth() const
{
    // The gutter holds at least three digits: 1500 lines gives four nine-widths plus 12 pixels of
    // padding.
    const int digits = int(QString::number(std::max(1, blockCount())).size());
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits)
           + 2 * numberPadding;
}

void TemplateEditor::paintLineNumbers(QWidget *area, const QRect &rect)
{
    QPainter painter(area);
    painter.fillRect(rect, numbersGround);
    QTextBlock block = firstVisibleBlock();
    // Block geometry is shifted by contentOffset into viewport coordinates, which the gutter
    // shares because both start at the top of contentsRect.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= rect.bottom()) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= rect.top()) {
            const int line = block.blockNumber() + 1;
            painter.setPen(line == m_errorLine ? errorNumberColor : numbersColor);
            QFont font = painter.font();
            font.setBold(line == m_errorLine);
            painter.setFont(font);
            // Numbers are right-aligned and end numberPadding pixels short of the text.
            painter.drawText(QRectF(0, top, area->width() - numberPadding, height),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
        }
        top += height;
        block = block.next();
    }
}

void TemplateEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(area.left(), area.top(), lineNumberWidth(), area.height());
}

void TemplateEditor::updateMargin()
{
    setViewportMargins(lineNumberWidth(), 0, 0, 0);
}

void TemplateEditor::scrollLineNumbers(const QRect &rect, int dy)
{
    // A vertical scroll moves the painted numbers; any other update repaints only the matching
    // strip.
    if (dy != 0)
        m_lineNumbers->scroll(0, dy);
    else
        m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    // When the whole viewport updates, for example after a font change, the margin width is
    // recomputed.
    if (rect.contains(viewport()->rect()))
        updateMargin();
}

void TemplateEditor::updateMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextEdit::ExtraSelection current;
    current.format.setBackground(currentLineColor);
    current.format.setProperty(QTextFormat::FullWidthSelection, true);
    current.cursor = textCursor();
    current.cursor.clearSelection();
    marks.append(current);
    const QTextBlock faulty = document()->findBlockByNumber(m_errorLine - 1);
    // With no error line, m_errorLine - 1 is negative and gives an invalid block, so only the
    // cursor-line mark is set.
    if (m_errorLine > 0 && faulty.isValid()) {
        QTextEdit::ExtraSelection error;
        error.format.setBackground(errorLineColor);
        error.format.setProperty(QTextFormat::FullWidthSelection, true);
        error.cursor = QTextCursor(faulty);
        marks.append(error);
    }
    setExtraSelections(marks);
}

} // namespace Rpt
