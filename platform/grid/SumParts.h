#pragma once

#include <QtGlobal>

#include <vector>

namespace Grid::Internal {

// Each view row's part of a footer sum, in units at the sum's scale: four bytes a row while
// every part fits them, eight from the first part that does not. A register's amounts seldom
// reach two milliard units, and a register of many rows with a dozen sums keeps one part per
// row and sum.
class SumParts
{
public:
    void assign(size_t count); // `count` zeros
    size_t size() const { return m_wide ? m_wideParts.size() : m_parts.size(); }
    qint64 at(size_t row) const { return m_wide ? m_wideParts[row] : m_parts[row]; }
    void set(size_t row, qint64 part);
    void insert(size_t position, size_t count); // zeros
    void erase(size_t first, size_t end);

private:
    void widen();

    std::vector<qint32> m_parts;
    std::vector<qint64> m_wideParts; // once a part needs it; m_parts is empty then
    bool m_wide = false;
};

} // namespace Grid::Internal
