/*
 * Registers a factory for each of five register windows under its framework tag. Each lambda
 * copies `context`, and each call of a factory builds a new window.
 */
#include "RegisterWindows.h"

#include "TfrmChangeLog.h"
#include "TfrmDicEditor.h"
#include "TfrmOrd.h"
#include "TfrmPerson.h"
#include "TfrmProtocol.h"

#include "framework/RegisterTags.h"

namespace Registers {

void registerWindows(const Framework::WindowRegistrar &registrar,
                     const Framework::WindowContext &context)
{
    registrar(Framework::tagOrd, [context] { return new TfrmOrd(context); });
    registrar(Framework::tagProtocol, [context] { return new TfrmProtocol(context); });
    registrar(Framework::tagPerson, [context] { return new TfrmPerson(context); });
    registrar(Framework::tagDic, [context] { return new TfrmDicEditor(context); });
    registrar(Framework::tagChangeLog, [context] { return new TfrmChangeLog(context); });
}

} // namespace Registers
