// A stand-in for the declension library that lacks GetAppointmentPadeg and answers by its input:
//   "code:N"        returns the result code N and writes nothing;
//   "grow:N"        N bytes of "x", or -3 with the length it needs;
//   "silent-grow:N" the same, but -3 leaves the size as it was;
//   "size?..."      the buffer size it was given, in digits;
//   anything else   "fake:" + text + ":" + case.
#include "platform/padeg/PadegApi.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

int32_t answer(const char *text, int32_t padeg, char *buffer, int32_t *size)
{
    const std::string input = text ? text : "";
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
