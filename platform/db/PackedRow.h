#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVariantList>

namespace Db::Internal {

// A fetched row kept as one block of bytes: texts as UTF-8, numbers and dates in their few
// bytes, an offset per column so that one value is read without the others. A register of
// many rows takes a fraction of what a list of QVariant takes.
class PackedRow
{
public:
    PackedRow() = default;
    static PackedRow pack(const QVariantList &values);

    QVariantList unpack() const;
    QVariant at(int column) const; // invalid past the end
    int size() const;

private:
    QByteArray m_data;
};

} // namespace Db::Internal
