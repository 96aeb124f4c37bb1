// Tab-separated text and CSV.

#include "engine/import/import_data_txt.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "platform/window/clipboard.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/text/text_encoding.h"

namespace {

// Characters read from the file at a time.
constexpr int32_t kChunk = 1 << 20;

constexpr WCHAR kByteOrderMark = 0xFEFF;

}  // namespace

RFImportDataTXT::~RFImportDataTXT() { Close(); }

int32_t RFImportDataTXT::Open()
{
    if (lastColumn_ < firstColumn_ || lastLine_ < firstLine_)
        return RF_IMPORT_BAD_ARGUMENTS;
    int32_t result = 0;
    switch (sourceKind_) {
    case RF_IMPORT_SOURCE_FILE:
        result = ReadFile();
        break;
    case RF_IMPORT_SOURCE_CLIPBOARD:
        result = ReadClipboard();
        break;
    case RF_IMPORT_SOURCE_TEXT:
        if (!source_)
            return RF_IMPORT_BAD_ARGUMENTS;
        begin_ = source_;
        end_ = source_ + std::char_traits<char16_t>::length(source_);
        break;
    default:
        return RF_IMPORT_BAD_ARGUMENTS;
    }
    if (result != 0)
        return result;
    position_ = begin_;
    line_ = 1;
    return SkipToStartLine();
}

int32_t RFImportDataTXT::ReadFile()
{
    if (!source_)
        return RF_IMPORT_CANNOT_READ;
    HANDLE file = CreateFileW(source_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return RF_IMPORT_CANNOT_READ;
    // No encoding gives more characters than the file has bytes, so the
    // text is read into one block; it grows only if the file grows meanwhile.
    LARGE_INTEGER size{};
    size_t capacity = GetFileSizeEx(file, &size) && size.QuadPart > 0
        ? static_cast<size_t>(size.QuadPart) + 1
        : kChunk;
    auto* text = static_cast<WCHAR*>(memAlloc(context_, capacity * sizeof(WCHAR), subPool_));
    auto* chunk = static_cast<WCHAR*>(memAlloc(context_, kChunk * sizeof(WCHAR), subPool_));
    size_t length = 0;
    uint32_t flags = TE_KEEP_LINE_ENDS;
    int32_t result = text && chunk ? 0 : RF_IMPORT_CANNOT_READ;
    while (result == 0) {
        const int32_t n = osReadEncodedText(context_, subPool_, file, &chunk, kChunk, 0, &flags, 1);
        if (n < 0)
            result = RF_IMPORT_CANNOT_READ;
        if (n <= 0)
            break;
        if (length + static_cast<size_t>(n) + 1 > capacity) {
            const size_t larger = (length + static_cast<size_t>(n) + 1) * 2;
            auto* grown =
                static_cast<WCHAR*>(memRealloc(context_, text, larger * sizeof(WCHAR), subPool_));
            if (!grown) {
                result = RF_IMPORT_CANNOT_READ;
                break;
            }
            text = grown;
            capacity = larger;
        }
        std::memcpy(text + length, chunk, static_cast<size_t>(n) * sizeof(WCHAR));
        length += static_cast<size_t>(n);
    }
    CloseHandle(file);
    memFree(context_, chunk);
    if (result != 0) {
        memFree(context_, text);
        return result;
    }
    // A NUL in the text is a blank, as in ANSI files, so that no field ends
    // early.
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == 0)
            text[i] = u' ';
    }
    text[length] = 0;
    buffer_ = text;
    begin_ = text;
    end_ = text + length;
    return 0;
}

int32_t RFImportDataTXT::ReadClipboard()
{
    const std::optional<std::u16string> clip = vx::window::clipboardText();
    if (!clip)
        return RF_IMPORT_CANNOT_READ;
    std::u16string_view text(*clip);
    if (!text.empty() && text.front() == kByteOrderMark)
        text.remove_prefix(1);
    auto* copy =
        static_cast<WCHAR*>(memAlloc(context_, (text.size() + 1) * sizeof(WCHAR), subPool_));
    if (!copy)
        return RF_IMPORT_CANNOT_READ;
    std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
    copy[text.size()] = 0;
    buffer_ = copy;
    begin_ = copy;
    // The clipboard's text ends at its first NUL.
    end_ = copy + std::char_traits<char16_t>::length(copy);
    return 0;
}

void RFImportDataTXT::Close()
{
    if (buffer_)
        memFree(context_, buffer_);
    buffer_ = nullptr;
    begin_ = end_ = position_ = nullptr;
}

const WCHAR* RFImportDataTXT::ClosingQuote(const WCHAR* from) const
{
    for (const WCHAR* p = from; p < end_;) {
        const WCHAR* quote =
            std::char_traits<char16_t>::find(p, static_cast<size_t>(end_ - p), u'"');
        if (!quote)
            return nullptr;
        if (quote + 1 < end_ && quote[1] == u'"') {
            p = quote + 2;
            continue;
        }
        return quote;
    }
    return nullptr;
}

int32_t RFImportDataTXT::NextField(std::u16string* text)
{
    if (text)
        text->clear();
    while (position_ < end_ && *position_ == kByteOrderMark)
        ++position_;
    if (position_ >= end_ || AtLineEnd())
        return RF_IMPORT_END_OF_LINE;
    const WCHAR* p = position_;
    if (*p == u'"') {
        if (const WCHAR* close = ClosingQuote(p + 1)) {
            if (text) {
                for (const WCHAR* q = p + 1; q < close; ++q) {
                    text->push_back(*q);
                    if (*q == u'"')
                        ++q;  // the second quote of a pair
                }
            }
            // What follows the closing quote up to the delimiter is dropped.
            for (p = close + 1; p < end_ && *p != delimiter_ && *p != u'\r' && *p != u'\n'; ++p) {
            }
            position_ = p < end_ && *p == delimiter_ ? p + 1 : p;
            return 0;
        }
    }
    while (p < end_ && *p != delimiter_ && *p != u'\r' && *p != u'\n')
        ++p;
    if (text)
        text->assign(position_, p);
    position_ = p < end_ && *p == delimiter_ ? p + 1 : p;
    return 0;
}

int32_t RFImportDataTXT::NextLine()
{
    // The rest of the line is read field by field, so that a line end inside
    // a quoted field does not end the line.
    while (NextField(nullptr) == 0) {
    }
    if (position_ >= end_)
        return RF_IMPORT_NOTHING;
    if (*position_ == u'\r')
        ++position_;
    if (position_ < end_ && *position_ == u'\n')
        ++position_;
    ++line_;
    return position_ >= end_ ? RF_IMPORT_NOTHING : 0;
}

int64_t RFImportDataTXT::LinesAhead() const
{
    int64_t lines = 1;
    for (const WCHAR* p = position_; p && p < end_; ++p)
        lines += *p == u'\n' || (*p == u'\r' && (p + 1 == end_ || p[1] != u'\n'));
    return lines;
}

int32_t RFImportDataTXT::SkipToStartLine()
{
    for (int32_t n = 1; n < firstLine_; ++n) {
        if (NextLine() != 0)
            return RF_IMPORT_NOTHING;
    }
    if (position_ >= end_)
        return RF_IMPORT_NOTHING;
    // Only a final line end left: nothing to import.
    const WCHAR* p = position_;
    if (*p == u'\r')
        ++p;
    if (p < end_ && *p == u'\n')
        ++p;
    return p != position_ && p >= end_ ? RF_IMPORT_NOTHING : 0;
}
