/*
 * Cuts a text into alternating runs of blank and non-blank characters, keeping every run so that
 * joining the pieces gives back the text as written.
 */
#include "TextTokens.h"

namespace Padeg {

TextTokens::TextTokens(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const bool blank = text.at(start).isSpace();
        qsizetype end = start;
        // A run ends where blankness switches: "a  bc" gives pieces "a", "  " and "bc", with words
        // at 0 and 2.
        while (end < text.size() && text.at(end).isSpace() == blank)
            ++end;
        if (!blank)
            m_words.append(m_pieces.size());
        m_pieces.append(text.mid(start, end - start));
        start = end;
    }
}

QString TextTokens::text() const
{
    QString result;
    for (const QString &piece : m_pieces)
        result.append(piece);
    return result;
}

} // namespace Padeg
