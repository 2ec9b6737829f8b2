/*
 * One set of shell hooks for the whole process, created empty on the first call.
 */
#include "ShellHooks.h"

namespace App {

ShellHooks &shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace App
