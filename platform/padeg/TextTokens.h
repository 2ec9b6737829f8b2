#pragma once

#include <QList>
#include <QString>

namespace Padeg {

// A text cut into words and the blanks between them, so that a declined text keeps the
// spacing it was written with.
class TextTokens
{
public:
    explicit TextTokens(const QString &text);

    // Positions of the words among all pieces, in order.
    const QList<qsizetype> &words() const { return m_words; }
    const QString &piece(qsizetype index) const { return m_pieces.at(index); }
    void replace(qsizetype index, const QString &text) { m_pieces[index] = text; }
    QString text() const;

private:
    QList<QString> m_pieces;
    QList<qsizetype> m_words;
};

} // namespace Padeg
