#pragma once

#include <QByteArray>

namespace Grid::Internal {

// An OLE2 compound document (version 3, 512-byte sectors) holding one stream. Streams under
// 4096 bytes are padded with zeros to that size so that no mini stream is needed; large
// streams get DIFAT sectors past the 109 FAT sectors the header lists.
QByteArray writeCompoundFile(const QString &streamName, QByteArray stream);

} // namespace Grid::Internal
