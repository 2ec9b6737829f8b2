#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace Grid::Internal {

class BiffStream;

// The workbook's shared strings (BIFF8 SST): every text cell refers to its string by index.
// Strings too long for one record go on in CONTINUE records, so a cell holds its whole
// text up to Excel's limit of 32 767 characters; longer texts are cut there.
class SharedStringTable
{
public:
    static constexpr int MaxChars = 32767;

    // The index of `text` (cut to MaxChars), added on first use; every call counts a use.
    quint32 add(const QString &text);
    qsizetype uniqueCount() const { return m_strings.size(); }

    // SST with its CONTINUE records, then EXTSST, at the stream's end.
    void write(BiffStream &out) const;

private:
    QList<QString> m_strings;
    QHash<QString, quint32> m_index;
    quint32 m_uses = 0;
};

} // namespace Grid::Internal
