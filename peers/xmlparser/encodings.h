#pragma once
// The encoding services of the library: which encodings it writes, writing
// a text in one, and the locale whose ANSI code page names the ANSI
// encoding.

#include <string>

#include "platform/com/unknown.h"

struct IShString;

namespace vx::xml {

// "UTF-16LE", the encoding of the documents the engine makes.
HRESULT defaultEncoding(IShString** out);
// The ANSI encoding of the locale set last (".1251" names
// "WINDOWS-1251"); "WINDOWS-1252" before any.
HRESULT ansiEncoding(IShString** out);
// S_OK with the flag 1 when libxml2 writes the encoding, else 0;
// E_INVALIDARG for a null name or flag.
HRESULT isEncodingSupported(const WCHAR* name, int32_t* flag);
// Writes the text to the file in the encoding (a UTF-16 one with its
// byte-order mark), replacing the file only when complete; E_INVALIDARG
// for a missing text, file name or unknown encoding, E_FAIL when the file
// cannot be written.
HRESULT stringToFileEncoded(const WCHAR* text, const WCHAR* fileName, const WCHAR* encoding);
// The locale of a category (0 for all): a text such as ".1251" or "C".
HRESULT setLocale(int32_t category, const WCHAR* locale);
HRESULT getLocale(int32_t category, IShString** out);

}  // namespace vx::xml
