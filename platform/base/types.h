/*
 * Gives the platform's type names fixed widths, so that LONG and DWORD stay 32 bits even where the
 * compiler's long has 64. The names ending in _PTR, and WPARAM, LPARAM and LRESULT, follow the
 * pointer size instead and can carry a pointer. WCHAR is char16_t, a type distinct from wchar_t,
 * so 16-bit text cannot be passed directly to the C library's wide functions.
 */
#pragma once
// Base types and constants of the platform layer.  The engine was written
// against these names; the widths are the original 32-bit ones, pointers and
// handles are native.

#include <cstddef>
#include <cstdint>

// An entry point that other programs call by name.
#define VX_EXPORT extern "C" __attribute__((visibility("default")))

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORDLONG = uint64_t;
using DWORD64 = uint64_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using HRESULT = int32_t;
using LCID = uint32_t;
using LANGID = uint16_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;

using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using SSIZE_T = ptrdiff_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using PLONG = LONG*;

using HANDLE = void*;
// Declared but not defined here, so HINSTANCE and HKEY are distinct pointer types that the
// compiler does not mix up.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HKEY__;
using HKEY = HKEY__*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
// Not constexpr, since a constant expression cannot contain reinterpret_cast. It differs from
// null, so a null test does not catch it.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr int MAX_PATH = 260;

union LARGE_INTEGER {
    struct {
        // Low half first matches QuadPart on a little-endian machine; on a big-endian one the
        // halves would be swapped.
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// A time as 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct RECT {
    LONG left, top, right, bottom;
};
struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};
using RECTL = RECT;
using POINTL = POINT;
using SIZEL = SIZE;

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Bits above 31 are ignored: 0x12345678 gives 0x1234 here and 0x5678 from LOWORD.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi)
{
    // hi becomes unsigned before the shift; promoted to int, 0x8000 and above would reach the sign
    // bit.
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
