#pragma once
// The compound file a BIFF5 or BIFF8 workbook is written into: created
// transacted, so the file at the path is replaced only when the workbook is
// complete and committed; a save that fails leaves what was there.

#include <string_view>

#include "platform/base/types.h"

struct IStorage;
struct IStream;

class RFWorkbookStorage {
public:
    RFWorkbookStorage() = default;
    RFWorkbookStorage(const RFWorkbookStorage&) = delete;
    RFWorkbookStorage& operator=(const RFWorkbookStorage&) = delete;
    // Releases the stream and the storage without committing.
    ~RFWorkbookStorage() { close(); }

    // A new compound file at the path with the stream of that name in it;
    // false when either cannot be made.
    bool create(const WCHAR* path, const WCHAR* streamName);
    IStream* stream() const { return stream_; }
    // Writes the file: false when it cannot be written.
    bool commit();
    void close();

private:
    IStorage* storage_ = nullptr;
    IStream* stream_ = nullptr;
};
