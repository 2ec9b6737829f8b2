#pragma once

#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace Db::Internal {

// A fetched row kept as one block of bytes: texts as UTF-8, numbers and dates in the few
// bytes their values need, NULL in none, and an offset per column so that one value is read
// without the others. A register of many rows takes a fraction of what a list of QVariant
// takes. The block is allocated at its exact size and holds its own length.
class PackedRow
{
public:
    PackedRow() = default;
    PackedRow(const PackedRow &other);
    PackedRow &operator=(const PackedRow &other);
    PackedRow(PackedRow &&) noexcept = default;
    PackedRow &operator=(PackedRow &&) noexcept = default;
    ~PackedRow() = default;

    static PackedRow pack(const QVariantList &values);

    QVariantList unpack() const;
    QVariant at(int column) const; // invalid past the end
    // A column that holds a text, read without a QVariant; nothing for any other value.
    std::optional<QString> textAt(int column) const;
    int size() const;
    qsizetype byteSize() const; // the whole block; 0 for a row of no columns

private:
    std::unique_ptr<char[]> m_data;
};

} // namespace Db::Internal
