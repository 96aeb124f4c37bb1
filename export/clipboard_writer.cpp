// The clipboard writer: its text collected in memory, then put on the
// clipboard as one global memory block.

#include <cstring>

#include "export/save_as_file.h"
#include "export/text_writers.h"
#include "platform/kernel/global_memory.h"
#include "platform/window/clipboard.h"

namespace {

// A global memory block that is freed unless the clipboard took it.
class ClipboardBlock {
public:
    // Room for the text and its terminator: "ab" takes 3 units, 6 bytes. The clipboard requires
    // movable memory. When allocation or locking fails, get() answers null.
    explicit ClipboardBlock(const std::u16string& text)
        : block_(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (text.size() + 1) * sizeof(char16_t)))
    {
        if (!block_)
            return;
        auto* target = static_cast<char16_t*>(GlobalLock(block_));
        if (!target) {
            GlobalFree(block_);
            block_ = nullptr;
            return;
        }
        std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
        target[text.size()] = 0;
        GlobalUnlock(block_);
    }
    ~ClipboardBlock()
    {
        if (block_)
            GlobalFree(block_);
    }
    // A copy would free the same block twice.
    ClipboardBlock(const ClipboardBlock&) = delete;
    ClipboardBlock& operator=(const ClipboardBlock&) = delete;

    HGLOBAL get() const { return block_; }
    // After SetClipboardData succeeds the system owns the block, and the destructor must no longer
    // free it.
    void release() { block_ = nullptr; }

private:
    HGLOBAL block_;
};

}  // namespace

RFSaveAsFile* RFClipboardWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR*,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    text_.clear();
    // No path is passed on, since the cells gather in text_; the record still carries the columns
    // and options.
    return rfSaveAsFileCreate(context, owner, nullptr, rowCount, columnCount, options, encoding);
}

bool RFClipboardWriter::Emit(RFSaveAsFile*, const std::u16string& cell)
{
    text_.append(cell);
    return true;
}

int32_t RFClipboardWriter::end(RFSaveAsFile* file)
{
    rfSaveAsFileFree(file);
    // The text is moved out first, so the writer is empty again whichever way this method returns.
    std::u16string text = std::move(text_);
    text_.clear();
    ClipboardBlock block(text);
    // Checked before the clipboard is opened, so a lack of memory leaves its old contents in
    // place.
    if (!text.empty() && !block.get())
        return 0;
    if (!OpenClipboard(GetActiveWindow()))
        return 0;
    EmptyClipboard();
    int32_t result = 1;
    if (!text.empty()) {
        if (SetClipboardData(CF_UNICODETEXT, block.get()))
            block.release();
        else
            result = 0;
    }
    CloseClipboard();
    return result;
}
