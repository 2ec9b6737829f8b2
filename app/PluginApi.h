#pragma once

// The contract between the program and a plug-in library "plugins/<name>.so" (".dll" on
// Windows). Plain C: a plug-in may be written in any language.
//
//   const char16_t *PluginName(void);
//       required; the caption of the plug-in's command, zero-terminated UTF-16. The program
//       copies it at once, so the text may live in static storage of the library.
//   void FibPluginExec(const VirdaPluginCommand *command, uintptr_t attachment);
//       preferred; `attachment` is the legacy handle (isc_db_handle) of the program's open
//       connection, for use with the Firebird client library's isc_* functions.
//   void PluginExec(const VirdaPluginCommand *command);
//       used when FibPluginExec is missing or the program has no connection.
//
// Neither function may throw or keep `command` past its return.

#include <stdint.h>

extern "C" {

struct VirdaPluginCommand
{
    const char16_t *name;    // the plug-in's name from the table interface
    const char16_t *caption; // the text PluginName returned
};

typedef const char16_t *(*VirdaPluginNameFunction)();
typedef void (*VirdaFibPluginExecFunction)(const VirdaPluginCommand *command,
                                           uintptr_t attachment);
typedef void (*VirdaPluginExecFunction)(const VirdaPluginCommand *command);

} // extern "C"
