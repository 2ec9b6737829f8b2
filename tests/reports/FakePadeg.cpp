// A stand-in for the declension library that lacks GetAppointmentPadeg and answers by its input:
//   "code:N"        returns the result code N and writes nothing;
//   "grow:N"        N bytes of "x", or -3 with the length it needs;
//   "silent-grow:N" the same, but -3 leaves the size as it was;
//   "greedy:N"      -3 on every call, asking for N bytes more than it was given;
//   "huge"          -3 asking for the largest size there is;
//   "size?..."      the buffer size it was given, in digits;
//   anything else   "fake:" + text + ":" + case.
#include "platform/padeg/PadegApi.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

int32_t callCount = 0;

bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

int32_t answer(const char *text, int32_t padeg, char *buffer, int32_t *size)
{
    ++callCount;
    const std::string input = text ? text : "";
    if (startsWith(input, "greedy:")) {
        *size += static_cast<int32_t>(std::strtol(input.c_str() + 7, nullptr, 10));
        return PADEG_BUFFER_TOO_SMALL;
    }
    if (input == "huge") {
        *size = std::numeric_limits<int32_t>::max();
        return PADEG_BUFFER_TOO_SMALL;
    }
    if (startsWith(input, "code:"))
        return std::atoi(input.c_str() + 5);
    std::string result;
    bool reportsLength = true;
    if (startsWith(input, "grow:")) {
        result.assign(std::strtoul(input.c_str() + 5, nullptr, 10), 'x');
    } else if (startsWith(input, "silent-grow:")) {
        result.assign(std::strtoul(input.c_str() + 12, nullptr, 10), 'x');
        reportsLength = false;
    } else if (startsWith(input, "size?")) {
        result = std::to_string(*size);
    } else {
        result = "fake:" + input + ":" + std::to_string(padeg);
    }
    if (static_cast<int32_t>(result.size()) > *size) {
        if (reportsLength)
            *size = static_cast<int32_t>(result.size());
        return PADEG_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, result.data(), result.size());
    *size = static_cast<int32_t>(result.size());
    return PADEG_OK;
}

} // namespace

extern "C" {

// The number of calls of the exports since the last time this was asked.
PADEG_API int32_t FakePadegCalls()
{
    const int32_t calls = callCount;
    callCount = 0;
    return calls;
}

PADEG_API int32_t PADEG_CALL GetFIOPadegFSAS(const char *text, int32_t padeg, char *buffer,
                                             int32_t *size)
{
    return answer(text, padeg, buffer, size);
}

PADEG_API int32_t PADEG_CALL GetOfficePadeg(const char *text, int32_t padeg, char *buffer,
                                            int32_t *size)
{
    return answer(text, padeg, buffer, size);
}

} // extern "C"
