/*
 * Keeps each row's part in 32 bits until a part outside qint32 arrives, then moves every part to
 * 64 bits for good. Only assign returns to narrow storage.
 */
#include "SumParts.h"

namespace Grid::Internal {

void SumParts::assign(size_t count)
{
    m_wide = false;
    m_wideParts = {};
    m_parts.assign(count, 0);
}

void SumParts::set(size_t row, qint64 part)
{
    // A part fits when the narrowing cast keeps it. For example, 3 000 000 000 changes as qint32,
    // so the table widens.
    if (!m_wide && part != qint32(part))
        widen();
    if (m_wide)
        m_wideParts[row] = part;
    else
        m_parts[row] = qint32(part);
}

void SumParts::insert(size_t position, size_t count)
{
    if (m_wide)
        m_wideParts.insert(m_wideParts.begin() + qsizetype(position), count, 0);
    else
        m_parts.insert(m_parts.begin() + qsizetype(position), count, 0);
}

void SumParts::erase(size_t first, size_t end)
{
    if (m_wide)
        m_wideParts.erase(m_wideParts.begin() + qsizetype(first),
                          m_wideParts.begin() + qsizetype(end));
    else
        m_parts.erase(m_parts.begin() + qsizetype(first), m_parts.begin() + qsizetype(end));
}

void SumParts::widen()
{
    m_wideParts.assign(m_parts.begin(), m_parts.end());
    m_parts = {};
    m_wide = true;
}

} // namespace Grid::Internal
