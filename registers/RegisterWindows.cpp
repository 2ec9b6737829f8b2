#include "RegisterWindows.h"

#include "TfrmDicEditor.h"
#include "TfrmProtocol.h"

#include "framework/RegisterTags.h"

namespace Registers {

void registerWindows(const Framework::WindowRegistrar &registrar,
                     const Framework::WindowContext &context)
{
    registrar(Framework::tagProtocol, [context] { return new TfrmProtocol(context); });
    registrar(Framework::tagDic, [context] { return new TfrmDicEditor(context); });
}

} // namespace Registers
