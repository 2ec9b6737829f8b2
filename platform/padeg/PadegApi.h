#pragma once

/* The calling contract of the declension library "padeg" (libpadeg.so, PADEG.DLL).
 *
 * Each export declines one text into one case:
 *   text    the zero-terminated input: UTF-8 on Linux, the ANSI code page on Windows;
 *   padeg   the case: 1 именительный, 2 родительный, 3 дательный, 4 винительный,
 *           5 творительный, 6 предложный;
 *   buffer  where the result goes, in the input's encoding, without a terminating zero;
 *   size    the buffer's size in bytes on entry, the result's length in bytes on return.
 * The result code is one of PadegResult. When the buffer is too small nothing is written to
 * it and *size is set to the length the result needs. The functions are reentrant.
 */

#include <stdint.h>

#if defined(_WIN32)
#define PADEG_CALL __stdcall
#if defined(PADEG_BUILDING)
#define PADEG_API __declspec(dllexport)
#else
#define PADEG_API __declspec(dllimport)
#endif
#else
#define PADEG_CALL
#define PADEG_API __attribute__((visibility("default")))
#endif

enum PadegResult {
    PADEG_OK = 0,
    PADEG_BAD_CASE = -1,
    PADEG_BAD_GENDER = -2, /* kept for callers of the contract; never returned */
    PADEG_BUFFER_TOO_SMALL = -3,
    PADEG_BAD_ARGUMENT = -4, /* no size pointer, or no buffer for a non-zero size */
};

typedef int32_t(PADEG_CALL *PadegFunction)(const char *text, int32_t padeg, char *buffer,
                                           int32_t *size);

#ifdef __cplusplus
extern "C" {
#endif

/* A person's full name: "Фамилия Имя Отчество", without the patronymic, with initials. */
PADEG_API int32_t PADEG_CALL GetFIOPadegFSAS(const char *text, int32_t padeg, char *buffer,
                                             int32_t *size);
/* A post (job title). */
PADEG_API int32_t PADEG_CALL GetAppointmentPadeg(const char *text, int32_t padeg,
                                                 char *buffer, int32_t *size);
/* The name of a department. */
PADEG_API int32_t PADEG_CALL GetOfficePadeg(const char *text, int32_t padeg, char *buffer,
                                            int32_t *size);

#ifdef __cplusplus
}
#endif
