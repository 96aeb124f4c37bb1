#pragma once
// Text files in their encodings: osWriteEncodedText turns UTF-16 text into
// the bytes of the file's encoding (starting the file with its mark), and
// osReadEncodedText reads the next chunk of a file into UTF-16, recognising
// the encoding from the first bytes when it reads from the start.

#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

inline constexpr uint32_t TE_BIG_ENDIAN = 0x01;       // UTF-16 big-endian
inline constexpr uint32_t TE_ANSI = 0x02;             // the process code page, no mark
inline constexpr uint32_t TE_UTF8 = 0x04;             // UTF-8 after EF BB BF
inline constexpr uint32_t TE_UTF16 = 0x08;            // UTF-16 after FF FE (FE FF big-endian)
inline constexpr uint32_t TE_SIG_U8 = 0x10;           // UTF-8 after "U8"
inline constexpr uint32_t TE_SIG_HA = 0x20;           // "$$HEX" escapes after "HA"
inline constexpr uint32_t TE_KEEP_LINE_ENDS = 0x100;  // the reader leaves line ends alone
inline constexpr uint32_t TE_UTF8_ANY = TE_UTF8 | TE_SIG_U8;

// The text a file with a two-byte signature continues with.
inline constexpr char TE_EXPORT_HEADER[] = "$vxexportheader$";

// Modes of osWriteEncodedText.
inline constexpr int TE_WRITE_TEXT = 0;       // 0 and 1: the text as it is
inline constexpr int TE_WRITE_MARK_ONLY = 2;  // 2 and above 4: only the mark
inline constexpr int TE_WRITE_NO_CR = 3;      // every CR removed
inline constexpr int TE_WRITE_NOTHING = 4;

// Writes count units of text (mode and flags above), with the encoding's
// mark first when the file pointer is at the start.  Non-zero on success;
// written receives the bytes written (ANSI, UTF-8, "$$HEX") or the units
// (UTF-16), 0 after a failure.  Text that the encoding cannot hold exactly
// (UTF-8: U+FFFE, U+FFFF, a lone surrogate; ANSI: a character outside the
// code page) fails the call and nothing of it is written.
int osWriteEncodedText(MemContext* context, HANDLE file, const WCHAR* text, int32_t count,
    uint32_t* written, int mode, uint32_t flags);

// Reads the next chunk of the file into *buffer (capacity characters,
// allocated in the context; the reader may replace it by a larger block and
// frees the old one).  Mode must be 0 or 1.  The flags word is set when
// reading from the start and used as it is later.  nulToSpace (1) turns NUL
// bytes of ANSI text into spaces.  Answers the characters placed, 0 at the
// end of the file, -1 on a read error or on bytes that are no text of the
// encoding (what came before them is answered first).
int32_t osReadEncodedText(MemContext* context, MemSubPool* subPool, HANDLE file, WCHAR** buffer,
    int32_t capacity, int mode, uint32_t* flags, int nulToSpace);
