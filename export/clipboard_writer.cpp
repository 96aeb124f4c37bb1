#include "export/clipboard_writer.h"

#include <cstring>

#include "export/delimited_text.h"
#include "export/save_as_file.h"
#include "platform/kernel/global_memory.h"
#include "platform/window/clipboard.h"

namespace {

// A global memory block that is freed unless the clipboard took it.
class ClipboardBlock {
public:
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
    ClipboardBlock(const ClipboardBlock&) = delete;
    ClipboardBlock& operator=(const ClipboardBlock&) = delete;

    HGLOBAL get() const { return block_; }
    void release() { block_ = nullptr; }

private:
    HGLOBAL block_;
};

}  // namespace

RFSaveAsFile* RFClipboardWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR*,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    text_.clear();
    return rfSaveAsFileCreate(context, owner, nullptr, rowCount, columnCount, options, encoding);
}

void RFClipboardWriter::EndCell(bool last)
{
    if (last)
        text_.append(u"\r\n");
    else
        text_.push_back(u'\t');
}

int32_t RFClipboardWriter::addField(
    RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    const bool last = file->currentColumn + 1 >= file->columnCount;
    if (file->options & RF_SAVE_HEADER) {
        rfAppendQuoted(&text_, name ? name : u"", RFQuoting::Tab);
        EndCell(last);
    }
    return rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind)) ? 1 : 0;
}

int32_t RFClipboardWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    const bool last = file->currentColumn + 1 >= file->columnCount;
    if (value) {
        const uint8_t kind = file->columns[file->currentColumn].kind;
        const bool fraction = kind == RF_KIND_DATETIME || kind == RF_KIND_TIME;
        rfAppendValueText(&text_, file, kind, value, RFQuoting::Tab,
            fraction ? rfTimeFractionSeparator() : std::u16string());
    }
    EndCell(last);
    rfSaveAsNextCell(file);
    return 1;
}

int32_t RFClipboardWriter::end(RFSaveAsFile* file)
{
    rfSaveAsFileFree(file);
    std::u16string text = std::move(text_);
    text_.clear();
    ClipboardBlock block(text);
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
