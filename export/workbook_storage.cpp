/*
 * Owns a transacted compound file and the one stream a workbook is written to, used in the order
 * create, write through stream(), commit, close. Both pointers are counted references, and create
 * first releases whatever an earlier call left open.
 */
#include "export/workbook_storage.h"

#include "platform/com/storage.h"

namespace {

constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

}  // namespace

bool RFWorkbookStorage::create(const WCHAR* path, const WCHAR* streamName)
{
    close();
    if (!path || !*path ||
        FAILED(StgCreateDocfile(path, kCreateMode | STGM_TRANSACTED, 0, &storage_)))
        return false;
    if (FAILED(storage_->CreateStream(streamName, kCreateMode, 0, 0, &stream_))) {
        close();
        return false;
    }
    return true;
}

bool RFWorkbookStorage::commit()
{
    if (!storage_ || !stream_)
        return false;
    // The stream is released before the storage commits; a second commit then answers false, as
    // stream_ is null.
    stream_->Release();
    stream_ = nullptr;
    return SUCCEEDED(storage_->Commit(STGC_DEFAULT));
}

void RFWorkbookStorage::close()
{
    if (stream_)
        stream_->Release();
    if (storage_)
        storage_->Release();
    stream_ = nullptr;
    storage_ = nullptr;
}
