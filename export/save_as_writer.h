#pragma once
// The row writers of the save-as types: each offers the same four
// operations over the output file that `begin` makes, and the factory
// makes the writer of a writer type.

#include <cstdint>
#include <memory>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;
struct RFSaveAsFile;

// Writer types.
enum RFSaveAsWriterType : int32_t {
    RF_WRITER_EXCEL2 = 1,
    RF_WRITER_TAB_TEXT = 2,
    RF_WRITER_CSV = 3,
    RF_WRITER_SYLK = 4,
    RF_WRITER_WKS = 5,
    RF_WRITER_WK1 = 6,
    RF_WRITER_DIF = 7,
    RF_WRITER_DBASE2 = 8,
    RF_WRITER_DBASE3 = 9,
    RF_WRITER_SQL = 10,
    RF_WRITER_EXCEL5 = 11,
    RF_WRITER_XML = 12,
    RF_WRITER_EXCEL8 = 13,
    RF_WRITER_CLIPBOARD = 15,
};

// The operations' contract: `begin` once; `addField` once per column, in
// column order; `writeValue` once per cell, row by row, with the value in
// the form of its field kind (a wide zero-terminated string, a double, a
// ShDateTime, a ShDecimal) or null; `end` once, which closes the output
// and frees the file.  A failed call answers 0 (null for `begin`).
class RFSaveAsWriter {
public:
    RFSaveAsWriter() = default;
    RFSaveAsWriter(const RFSaveAsWriter&) = delete;
    RFSaveAsWriter& operator=(const RFSaveAsWriter&) = delete;
    virtual ~RFSaveAsWriter() = default;

    virtual RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
        int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding) = 0;
    virtual int32_t addField(
        RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) = 0;
    virtual int32_t writeValue(RFSaveAsFile* file, const void* value) = 0;
    virtual int32_t end(RFSaveAsFile* file) = 0;
};

// The writer of the type (every type without a writer of its own gets the
// tab text writer); null for a type whose writer is not built yet, or
// when memory runs out.
std::unique_ptr<RFSaveAsWriter> rfSaveAsCreateWriter(int32_t writerType);
