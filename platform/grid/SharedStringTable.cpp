#include "SharedStringTable.h"

#include "BiffStream.h"

namespace Grid::Internal {

namespace {

enum Record : quint16 { Sst = 0x00FC, Continue = 0x003C, ExtSst = 0x00FF };

constexpr int kMaxRecordData = 8224;
constexpr quint8 kWideChars = 0x01; // fHighByte: characters in UTF-16
constexpr int kMaxBuckets = 128;

// Fills SST and CONTINUE records of at most kMaxRecordData bytes and notes where the first
// string of each EXTSST bucket starts.
class RecordWriter
{
public:
    explicit RecordWriter(BiffStream &out) : m_out(out) {}

    QByteArray &data() { return m_data; }
    int room() const { return kMaxRecordData - int(m_data.size()); }
    // The string's place: in the stream and from the start of its record's header.
    quint32 streamPosition() const { return quint32(m_out.size() + 4 + m_data.size()); }
    quint16 recordOffset() const { return quint16(4 + m_data.size()); }

    void flush()
    {
        m_out.record(m_type, m_data);
        m_data.clear();
        m_type = Continue;
    }

    // A string's header and its first character stay in one record.
    void startString(const QString &text)
    {
        if (room() < 3 + (text.isEmpty() ? 0 : 2))
            flush();
    }

    // The characters may go on in the next record, which then starts with the flags again.
    void addString(const QString &text)
    {
        BiffStream::add16(m_data, quint16(text.size()));
        BiffStream::add8(m_data, kWideChars);
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype count = qMin<qsizetype>(room() / 2, text.size() - done);
            // a surrogate pair is never split between records: readers decode each part
            const bool more = done + count < text.size();
            if (count > 0 && more && text.at(done + count - 1).isHighSurrogate())
                --count;
            if (count == 0) {
                flush();
                BiffStream::add8(m_data, kWideChars);
                continue;
            }
            for (qsizetype i = done; i < done + count; ++i)
                BiffStream::add16(m_data, text.at(i).unicode());
            done += count;
        }
    }

private:
    BiffStream &m_out;
    QByteArray m_data;
    quint16 m_type = Sst;
};

} // namespace

quint32 SharedStringTable::add(const QString &text)
{
    QString cut = text.left(MaxChars);
    if (cut.size() == MaxChars && cut.back().isHighSurrogate())
        cut.chop(1);
    ++m_uses;
    const auto found = m_index.constFind(cut);
    if (found != m_index.cend())
        return found.value();
    const auto index = quint32(m_strings.size());
    m_index.insert(cut, index);
    m_strings.append(cut);
    return index;
}

void SharedStringTable::write(BiffStream &out) const
{
    const int unique = int(m_strings.size());
    const int perBucket = qMax(8, (unique + kMaxBuckets - 1) / kMaxBuckets);
    QByteArray buckets;
    RecordWriter writer(out);
    BiffStream::add32(writer.data(), m_uses);
    BiffStream::add32(writer.data(), quint32(unique));
    for (int i = 0; i < unique; ++i) {
        writer.startString(m_strings.at(i));
        if (i % perBucket == 0) {
            BiffStream::add32(buckets, writer.streamPosition());
            BiffStream::add16(buckets, writer.recordOffset());
            BiffStream::add16(buckets, 0);
        }
        writer.addString(m_strings.at(i));
    }
    writer.flush();
    QByteArray extSst;
    BiffStream::add16(extSst, quint16(perBucket));
    out.record(ExtSst, extSst + buckets);
}

} // namespace Grid::Internal
