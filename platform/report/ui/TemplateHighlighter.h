#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace Rpt {

// Colours the template source: XML tags and their attributes, comments, the CDATA sections
// with the HTML tags inside them, and the placeholders [expression] of band texts.
class TemplateHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TemplateHighlighter(QTextDocument *document);

    // What a block ends inside of; the next block goes on from there.
    enum State { Text, Tag, CData, Comment };

protected:
    void highlightBlock(const QString &text) override;

private:
    int scanText(const QString &text, int from, State &state);
    int scanTag(const QString &text, int from, State &state);
    int scanCData(const QString &text, int from, State &state);
    int scanComment(const QString &text, int from, State &state);
    void markContent(const QString &text, int from, int to);
    void markPlaceholders(const QString &text, int from, int to);

    QTextCharFormat m_tag;
    QTextCharFormat m_attribute;
    QTextCharFormat m_value;
    QTextCharFormat m_comment;
    QTextCharFormat m_cdata;
    QTextCharFormat m_htmlTag;
    QTextCharFormat m_placeholder;
};

} // namespace Rpt
