/*
 * Builds a whole compound file in memory around a single stream. planLayout first fixes how many
 * sectors each part takes. The header, the stream's sectors, the FAT, the DIFAT and one directory
 * sector are then appended in that order. Every sector id written in them counts sectors after the
 * header, in the same order that Layout's helpers give.
 */
#include "CompoundFile.h"

#include <QString>
#include <QtEndian>

#include <vector>

namespace Grid::Internal {

namespace {

constexpr int kSector = 512;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderDifat = 109;
constexpr int kIdsPerSector = kSector / 4;

void put16(QByteArray &data, int offset, quint16 value)
{
    qToLittleEndian(value, data.data() + offset);
}

void put32(QByteArray &data, int offset, quint32 value)
{
    qToLittleEndian(value, data.data() + offset);
}

// Sector counts of each part. The parts sit in the order stream, FAT, DIFAT, directory, so each
// start is the sum of the counts before it.
struct Layout
{
    quint32 streamSectors = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    quint32 firstFat() const { return streamSectors; }
    quint32 firstDifat() const { return streamSectors + fatSectors; }
    quint32 directory() const { return firstDifat() + difatSectors; }
    quint32 total() const { return directory() + 1; }
};

// The FAT has to list its own sectors and the DIFAT's, so the counts are recomputed until they
// stop changing. For example, a 4096-byte stream takes 8 sectors; a total of 9 needs 1 FAT sector,
// and the new total of 10 still needs 1, so the result is {8, 1, 0} with the directory at sector
// 9.
Layout planLayout(qsizetype streamSize)
{
    Layout layout;
    layout.streamSectors = quint32((streamSize + kSector - 1) / kSector);
    for (;;) {
        const quint32 fat = (layout.total() + kIdsPerSector - 1) / kIdsPerSector;
        // Each DIFAT sector holds 127 FAT ids, because its last slot links to the next DIFAT
        // sector. This is the ceiling of the FAT sectors past the 109 in the header, divided by
        // 127.
        const quint32 difat = fat > kHeaderDifat
                                  ? (fat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1)
                                  : 0;
        if (fat == layout.fatSectors && difat == layout.difatSectors)
            return layout;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

QByteArray header(const Layout &layout)
{
    QByteArray data(kSector, '\0');
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        data[i] = char(signature[i]);
    put16(data, 0x18, 0x003E);
    put16(data, 0x1A, 0x0003);
    put16(data, 0x1C, 0xFFFE);
    put16(data, 0x1E, 0x0009);
    put16(data, 0x20, 0x0006);
    put32(data, 0x2C, layout.fatSectors);
    put32(data, 0x30, layout.directory());
    put32(data, 0x38, 0x1000);
    put32(data, 0x3C, kEndOfChain);
    // The header holds the first DIFAT sector's id, or end-of-chain when there are no DIFAT
    // sectors.
    put32(data, 0x44, layout.difatSectors ? layout.firstDifat() : kEndOfChain);
    put32(data, 0x48, layout.difatSectors);
    // The header lists the first 109 FAT sectors by id and marks the slots it does not use as
    // free.
    for (int i = 0; i < kHeaderDifat; ++i) {
        const quint32 id = quint32(i) < layout.fatSectors ? layout.firstFat() + quint32(i) : kFree;
        put32(data, 0x4C + 4 * i, id);
    }
    return data;
}

QByteArray fat(const Layout &layout)
{
    // The table has room for fatSectors × 128 ids, and planLayout makes that at least total(), so
    // every index below is in range and the ids past the last sector stay free.
    std::vector<quint32> ids(size_t(layout.fatSectors) * kIdsPerSector, kFree);
    for (quint32 i = 0; i < layout.streamSectors; ++i)
        ids[i] = i + 1 == layout.streamSectors ? kEndOfChain : i + 1;
    for (quint32 i = 0; i < layout.fatSectors; ++i)
        ids[layout.firstFat() + i] = kFatSector;
    for (quint32 i = 0; i < layout.difatSectors; ++i)
        ids[layout.firstDifat() + i] = kDifatSector;
    ids[layout.directory()] = kEndOfChain;
    QByteArray data(qsizetype(ids.size() * 4), '\0');
    for (size_t i = 0; i < ids.size(); ++i)
        put32(data, int(i * 4), ids[i]);
    return data;
}

QByteArray difat(const Layout &layout)
{
    QByteArray data(qsizetype(layout.difatSectors) * kSector, '\0');
    // DIFAT entries carry on from the FAT sector that follows the 109 the header already lists.
    quint32 fatIndex = kHeaderDifat;
    for (quint32 sector = 0; sector < layout.difatSectors; ++sector) {
        const int base = int(sector) * kSector;
        for (int i = 0; i < kIdsPerSector - 1; ++i) {
            const quint32 id = fatIndex < layout.fatSectors ? layout.firstFat() + fatIndex : kFree;
            put32(data, base + 4 * i, id);
            ++fatIndex;
        }
        const bool last = sector + 1 == layout.difatSectors;
        put32(data, base + kSector - 4, last ? kEndOfChain : layout.firstDifat() + sector + 1);
    }
    return data;
}

void directoryEntry(QByteArray &data, int index, const QString &name, quint8 type,
                    quint32 child, quint32 start, quint32 size)
{
    // Entries are 128 bytes each, so the 512-byte directory sector holds four of them.
    const int base = index * 128;
    const int chars = int(qMin<qsizetype>(name.size(), 31));
    for (int i = 0; i < chars; ++i)
        put16(data, base + 2 * i, name[i].unicode());
    // The length counts bytes including a terminating zero: "Root Entry" has 10 characters and
    // gives 22, while an empty name gives 0.
    put16(data, base + 0x40, quint16(name.isEmpty() ? 0 : (chars + 1) * 2));
    data[base + 0x42] = char(type);
    data[base + 0x43] = type ? 1 : 0; // black
    put32(data, base + 0x44, kNoStream);
    put32(data, base + 0x48, kNoStream);
    put32(data, base + 0x4C, child);
    put32(data, base + 0x74, start);
    put32(data, base + 0x78, size);
}

} // namespace

QByteArray writeCompoundFile(const QString &streamName, QByteArray stream)
{
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const Layout layout = planLayout(stream.size());
    QByteArray directory(kSector, '\0');
    directoryEntry(directory, 0, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // The stream's entry is the root's only child and starts at sector 0, the first sector after
    // the header.
    directoryEntry(directory, 1, streamName, 2, kNoStream, 0, quint32(stream.size()));
    // Entries 2 and 3 fill the rest of the directory sector as empty entries.
    for (int i = 2; i < 4; ++i)
        directoryEntry(directory, i, QString(), 0, kNoStream, 0, 0);

    QByteArray file = header(layout);
    // Reserves room for the header sector plus every planned sector.
    file.reserve(qsizetype(layout.total() + 1) * kSector);
    file += stream;
    // Pads the stream to a whole number of sectors so that the FAT, DIFAT and directory start on
    // their planned sector boundaries.
    file.append(QByteArray(qsizetype(layout.streamSectors) * kSector - stream.size(), '\0'));
    file += fat(layout);
    file += difat(layout);
    file += directory;
    return file;
}

} // namespace Grid::Internal
