/*
 * Accumulates BIFF8 workbook bytes in little-endian order, one record at a time. The static
 * helpers append values and strings to any byte array, which is how a record's data is built
 * before record adds it.
 */
#include "BiffStream.h"

#include <QtEndian>

#include <cstring>

namespace Grid::Internal {

void BiffStream::record(quint16 type, const QByteArray &data)
{
    add16(m_data, type);
    // Each record is a 4-byte header, type then data length, followed by the data.
    add16(m_data, quint16(data.size()));
    m_data += data;
}

void BiffStream::patch32(qsizetype offset, quint32 value)
{
    // The offset must leave four bytes inside the stream written so far.
    qToLittleEndian(value, m_data.data() + offset);
}

void BiffStream::add16(QByteArray &data, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    data.append(bytes, 2);
}

void BiffStream::add32(QByteArray &data, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

void BiffStream::addDouble(QByteArray &data, double value)
{
    quint64 bits = 0;
    // Copying the bits keeps the IEEE double exact while avoiding type punning.
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    data.append(bytes, 8);
}

void BiffStream::addString16(QByteArray &data, const QString &text)
{
    add16(data, quint16(text.size()));
    // Flag 1 marks the characters as uncompressed UTF-16, two bytes each.
    add8(data, 1);
    for (const QChar c : text)
        add16(data, c.unicode());
}

void BiffStream::addString8(QByteArray &data, const QString &text)
{
    add8(data, quint8(text.size()));
    add8(data, 1);
    for (const QChar c : text)
        add16(data, c.unicode());
}

} // namespace Grid::Internal
