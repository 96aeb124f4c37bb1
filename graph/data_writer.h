#pragma once
// The row writer through which a graph writes its data out: the save-as
// writers of the export layer, which installs the factory when it is
// registered (the graph engine lies below it).  Without a factory no
// export can be made.

#include <cstdint>
#include <memory>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

class BGRDataWriter {
public:
    BGRDataWriter() = default;
    BGRDataWriter(const BGRDataWriter&) = delete;
    BGRDataWriter& operator=(const BGRDataWriter&) = delete;
    virtual ~BGRDataWriter() = default;
    // The save-as writer's four operations; each false on failure.  A value
    // is a wide zero-terminated text, a double or a ShDateTime by the
    // column's kind (1 text, 2 number, 3 date-time, 4 date, 5 time).
    virtual bool begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) = 0;
    virtual bool addField(const WCHAR* name, int32_t width, int32_t kind) = 0;
    virtual bool writeValue(const void* value) = 0;
    // Closes the output: with `complete` the file takes its target's
    // place; without, the target stays as it was.
    virtual bool end(bool complete) = 0;
};

// Makes the writer of a save-as type (1 to 15); null when there is none.
using BGRDataWriterFactory = std::unique_ptr<BGRDataWriter> (*)(int32_t type);
void bgrSetDataWriterFactory(BGRDataWriterFactory factory);
