/*
 * Loads the client library once per file name and keeps the entry points that every later call
 * goes through. It wraps a status object whose failures throw, and converts text between QString
 * and the connection's character set. It also reads a statement's message metadata into field
 * descriptions and a zero-filled buffer. Message::describe must run before any field offset is
 * used, because it sizes the buffer those offsets point into.
 */
#include "DbTexts.h"
#include "FbInternal.h"

#include <QHash>
#include <QLibrary>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

namespace Db::Internal {

using namespace Firebird;

ClientLibrary &ClientLibrary::load(const QString &fileName)
{
    // Keyed by file name and filled only after a full success, so a failed load leaves nothing
    // cached and the next call tries the file again; entries live until the process ends.
    static QHash<QString, ClientLibrary *> loaded;
    if (ClientLibrary *client = loaded.value(fileName))
        return *client;

    auto library = std::make_unique<QLibrary>(fileName);
    // Makes this library's symbols available to libraries loaded later, as RTLD_GLOBAL does on
    // Unix.
    library->setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library->load())
        throw Error(ErrorKind::Settings,
                    Texts::clientLibraryMissing().arg(fileName, library->errorString()));
    using GetMaster = IMaster *(*)();
    const auto getMaster = reinterpret_cast<GetMaster>(library->resolve("fb_get_master_interface"));
    auto client = std::make_unique<ClientLibrary>();
    client->sqlcode = reinterpret_cast<decltype(client->sqlcode)>(library->resolve("isc_sqlcode"));
    // This entry point may be absent and then stays null; only the master interface and
    // isc_sqlcode are required below.
    client->getDatabaseHandle = reinterpret_cast<decltype(client->getDatabaseHandle)>(
        library->resolve("fb_get_database_handle"));
    if (!getMaster || !client->sqlcode)
        throw Error(ErrorKind::Settings, Texts::clientLibraryBroken().arg(fileName));
    client->master = getMaster();
    client->util = client->master->getUtilInterface();
    client->provider = client->master->getDispatcher();
    // The QLibrary object is let go so the library stays mapped, because the master, util and
    // provider pointers point into it.
    library.release(); // stays loaded for the life of the process
    loaded.insert(fileName, client.get());
    return *client.release();
}

Status::Status(ClientLibrary &client)
    : m_wrapper(client.master->getStatus())
{
}

Status::~Status()
{
    // The status object comes from the master interface and is disposed here, so each Status
    // serves one scope of calls.
    m_wrapper.dispose();
}

Error conversionError(const QString &userText)
{
    return Error(ErrorKind::Conversion, userText);
}

QString Connection::decodeText(const char *data, int length) const
{
    if (utf8)
        return QString::fromUtf8(data, length);
    // With no named set, or with NONE or OCTETS, each byte becomes the code point of the same
    // value; a set name the decoder does not know falls back to that same Latin-1 reading.
    if (charsetName.isEmpty() || charsetName == "NONE" || charsetName == "OCTETS")
        return QString::fromLatin1(data, length);
    QStringDecoder decoder(charsetName.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(data, length);
    return decoder.decode(QByteArrayView(data, length));
}

QByteArray Connection::encodeText(const QString &text) const
{
    if (utf8)
        return text.toUtf8();
    // Characters that Latin-1 cannot hold become '?' here and in the fallback below.
    if (charsetName.isEmpty() || charsetName == "NONE" || charsetName == "OCTETS")
        return text.toLatin1();
    QStringEncoder encoder(charsetName.constData());
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

void Message::describe(Status &status, IMessageMetadata *meta)
{
    // Clears first, so a null metadata leaves a message with no fields and no buffer, as for a
    // statement without parameters or output columns; otherwise the holder owns the metadata until
    // the next reset.
    reset();
    metadata.reset(meta);
    if (!meta)
        return;
    const unsigned count = meta->getCount(&status);
    fields.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        MessageField field;
        field.type = meta->getType(&status, i);
        field.subType = meta->getSubType(&status, i);
        field.length = meta->getLength(&status, i);
        field.scale = meta->getScale(&status, i);
        field.charset = meta->getCharSet(&status, i) & 0xff; // the high byte is the collation
        field.offset = meta->getOffset(&status, i);
        field.nullOffset = meta->getNullOffset(&status, i);
        fields.append(field);
    }
    // The buffer is zero-filled to the length the metadata reports; every field's offset and null
    // offset index into it.
    buffer = QByteArray(int(meta->getMessageLength(&status)), '\0');
}

void Message::reset()
{
    metadata.reset();
    fields.clear();
    buffer.clear();
}

void StatementHandle::releaseAll()
{
    cursor.reset(); // before the statement it belongs to
    statement.reset();
    input.reset();
    output.reset();
    // Forgets any fetched row, so nothing reads an output buffer whose statement is gone.
    hasRow = false;
}

} // namespace Db::Internal
