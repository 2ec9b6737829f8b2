#include "RegisterWindows.h"

#include "TfrmDicEditor.h"
#include "TfrmProtocol.h"

namespace Registers {

void registerWindows(const WindowRegistrar &registrar, Db::Database &database,
                     Db::Transaction &transaction)
{
    Db::Database *db = &database;
    Db::Transaction *tr = &transaction;
    registrar(tagProtocol, [db, tr] { return new TfrmProtocol(*db, *tr); });
    registrar(tagDic, [db, tr] { return new TfrmDicEditor(*db, *tr); });
}

} // namespace Registers
