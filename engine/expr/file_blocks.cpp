// Reading and writing whole files as blocks.

#include "engine/expr/file_blocks.h"

#include <cstddef>

#include "engine/base/report_record.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/files/buf_file.h"

RFFileBlock* rfReadFileBlock(RFReportRecord* report, const char16_t* path)
{
    // The caller owns the returned block and frees it with memFree on the report's context.
    if (!report || !path)
        return nullptr;
    OsBufFile file{};
    if (!osBufFileOpenRead(report->context, report->subPool, &file, path, 0))
        return nullptr;
    const uint32_t size = osBufFileSize(&file);
    RFFileBlock* block = nullptr;
    // The bound keeps the length field plus the bytes within 2147483647, so at most 2147483643
    // bytes are taken and the size always fits the signed length. An empty file skips this branch
    // and leaves the block null.
    if (size > 0 && size <= 0x7FFFFFFFu - sizeof(int32_t)) {
        // bytes[1] only marks where the data begins, so the size is counted from its offset: a
        // 10-byte file takes 4 + 10 = 14 bytes.
        block = static_cast<RFFileBlock*>(
            memAlloc(report->context, offsetof(RFFileBlock, bytes) + size, nullptr));
        if (block) {
            block->length = static_cast<int32_t>(size);
            if (osBufFileRead(&file, block->bytes, size) != size) {
                memFree(report->context, block);
                block = nullptr;
            }
        }
    }
    osBufFileClose(&file, 0);
    return block;
}

bool rfWriteFileBlock(
    RFReportRecord* report, const char16_t* path, const void* bytes, int32_t length)
{
    if (!report || !path || length < 0 || (length > 0 && !bytes))
        return false;
    OsBufFile file{};
    if (!osBufFileCreate(report->context, report->subPool, &file, path, 0))
        return false;
    // A zero length counts as written without a call, so bytes may be null then and the created
    // file stays empty.
    const bool written = length == 0 ||
        osBufFileWrite(&file, bytes, static_cast<uint32_t>(length)) ==
            static_cast<uint32_t>(length);
    // The file is closed even after a failed write, and a failing close makes the whole call
    // false.
    const bool flushed = osBufFileClose(&file, 1) != 0;
    return written && flushed;
}
