// What every other header needs: the entry point, handles, times, identifiers and rectangles.
#pragma once

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
// Lets an enumeration hold any 32-bit value in C++, as it does in C.
#define NX_32_BITS : int32_t
#define NX_DEFAULT(...) = __VA_ARGS__
#else
#include <stdbool.h>
#include <uchar.h>
#define NX_32_BITS
#define NX_DEFAULT(...)
#endif

// Records are the binary interface between a host and the library, so their layout is pinned.
#define NX_ASSERT_SIZE(record, size) static_assert(sizeof(record) == (size), "size of " #record)
#define NX_ASSERT_OFFSET(record, field, offset)                                                                        \
    static_assert(offsetof(record, field) == (offset), "offset of " #record "." #field)

typedef int32_t NXint32_t;
typedef uint32_t NXuint32_t;

enum {
    // The version of these headers. Versions are compatible when their upper 16 bits are equal.
    kNXInterfaceVersion = 0x10008,
    // Characters in the text form of an identifier, without a terminator.
    kNXIDStringLength = 36,
    // Characters in the archive text of a time, which has no terminator.
    kNXTime64ArchiveLength = 33,
};

// The library's one entry point; Selectors.h says what the arguments mean.
typedef int64_t (*NuvexaFunction)(int32_t inSelector, void* a1, void* a2, void* a3, void* a4, void* a5);

// A handle is the address of this record, which lives as long as the object that it names.
typedef struct BindingHeader {
    NuvexaFunction function;
    void* object;
} BindingHeader;
NX_ASSERT_SIZE(BindingHeader, 16);

// An exact time in seconds.
typedef struct Time64 {
    int64_t numerator NX_DEFAULT(0);
    int64_t denominator NX_DEFAULT(1);
} Time64;
NX_ASSERT_SIZE(Time64, 16);

// Identifies a source, a request, an operation or a session.
typedef struct _NXGUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} _NXGUID;
NX_ASSERT_SIZE(_NXGUID, 16);

typedef struct NXRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} NXRect;
NX_ASSERT_SIZE(NXRect, 16);

#ifdef __cplusplus

inline bool operator==(const _NXGUID& inLeft, const _NXGUID& inRight)
{
    return __builtin_memcmp(&inLeft, &inRight, sizeof(_NXGUID)) == 0;
}

inline double NXSeconds(const Time64& inTime)
{
    return static_cast<double>(inTime.numerator) / static_cast<double>(inTime.denominator);
}

// Times compare by value, in double precision: 1/2 equals 2/4.
inline bool operator==(const Time64& inLeft, const Time64& inRight)
{
    return NXSeconds(inLeft) == NXSeconds(inRight);
}
inline bool operator>(const Time64& inLeft, const Time64& inRight)
{
    return NXSeconds(inLeft) > NXSeconds(inRight);
}
inline bool operator>=(const Time64& inLeft, const Time64& inRight)
{
    return NXSeconds(inLeft) >= NXSeconds(inRight);
}
inline bool operator<(const Time64& inLeft, const Time64& inRight)
{
    return inRight > inLeft;
}
inline bool operator<=(const Time64& inLeft, const Time64& inRight)
{
    return inRight >= inLeft;
}

extern "C" {
#endif

// The library's only export. May be called at any time and from any thread.
NuvexaFunction GetNuvexaFunction(void);

#ifdef __cplusplus
}
#endif
