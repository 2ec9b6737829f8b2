// An example plug-in: its command counts how often it ran and keeps what it was given, so
// that a program (or a test) can see that the call arrived.

#include "app/PluginApi.h"

#include <atomic>

namespace {

std::atomic<int> g_runs{0};
std::atomic<int> g_lastEntry{0}; // 1 FibPluginExec, 2 PluginExec
std::atomic<uintptr_t> g_lastAttachment{0};

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char16_t *PluginName()
{
    return u"Пример модуля";
}

__attribute__((visibility("default"))) void FibPluginExec(const VirdaPluginCommand *,
                                                          uintptr_t attachment)
{
    g_lastAttachment = attachment;
    g_lastEntry = 1;
    ++g_runs;
}

__attribute__((visibility("default"))) void PluginExec(const VirdaPluginCommand *)
{
    g_lastAttachment = 0;
    g_lastEntry = 2;
    ++g_runs;
}

__attribute__((visibility("default"))) int ExampleRunCount()
{
    return g_runs;
}

__attribute__((visibility("default"))) int ExampleLastEntry()
{
    return g_lastEntry;
}

__attribute__((visibility("default"))) uintptr_t ExampleLastAttachment()
{
    return g_lastAttachment;
}

} // extern "C"
