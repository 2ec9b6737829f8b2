#pragma once

#include <QPlainTextEdit>

namespace Rpt {

class TemplateHighlighter;

// The template source in a monospace font with line numbers and the highlighter; a faulty
// line can be marked.
class TemplateEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TemplateEditor(QWidget *parent = nullptr);

    // Marks a line (1 is the first) as the place of an error; 0 removes the mark.
    void setErrorLine(int line);
    int errorLine() const { return m_errorLine; }
    void goToLine(int line);
    // Inserts text at the cursor; the cursor ends inside "()" of an inserted call.
    void insertAtCursor(const QString &text);

    int lineNumberWidth() const;
    void paintLineNumbers(QWidget *area, const QRect &rect);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMargin();
    void scrollLineNumbers(const QRect &rect, int dy);
    void updateMarks();

    QWidget *m_lineNumbers;
    TemplateHighlighter *m_highlighter;
    int m_errorLine = 0;
};

} // namespace Rpt
