#pragma once

#include <QByteArray>
#include <QString>

namespace Grid::Internal {

// The bytes of a BIFF8 workbook stream, record by record.
class BiffStream
{
public:
    void record(quint16 type, const QByteArray &data);
    qsizetype size() const { return m_data.size(); }
    // Writes a 32-bit value over earlier bytes (stream offsets known only later).
    void patch32(qsizetype offset, quint32 value);
    void append(const BiffStream &other) { m_data += other.m_data; }
    const QByteArray &data() const { return m_data; }

    static void add8(QByteArray &data, quint8 value) { data.append(char(value)); }
    static void add16(QByteArray &data, quint16 value);
    static void add32(QByteArray &data, quint32 value);
    static void addDouble(QByteArray &data, double value);
    // XLUnicodeString: 16-bit count, flags, UTF-16 characters.
    static void addString16(QByteArray &data, const QString &text);
    // ShortXLUnicodeString: 8-bit count, flags, UTF-16 characters.
    static void addString8(QByteArray &data, const QString &text);

private:
    QByteArray m_data;
};

} // namespace Grid::Internal
