// Tab-separated text and CSV.

#include "engine/import/import_data_txt.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "platform/window/clipboard.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/text/text_encoding.h"

namespace {

constexpr WCHAR kByteOrderMark = 0xFEFF;

// Characters decoded at a time at most, so that the chunk's bytes fit a read.
constexpr int32_t kLargestChunk = 1 << 24;

// The first `unit` in [p, last), or last.
const char* findUnit(const char* p, const char* last, char unit)
{
    const void* found = std::memchr(p, unit, static_cast<size_t>(last - p));
    return found ? static_cast<const char*>(found) : last;
}

const WCHAR* findUnit(const WCHAR* p, const WCHAR* last, WCHAR unit)
{
    return std::find(p, last, unit);
}

// Counts the line ends (CR LF, a lone CR, a lone LF) of a text given in
// pieces: every LF, and every CR that no LF follows.  The line ends are
// looked for, not every character tested, since lines are long.
class LineEndCount {
public:
    template <typename Char>
    void Add(const Char* text, size_t length)
    {
        if (length == 0)
            return;
        const Char* last = text + length;
        // A CR that ended the previous piece was counted: this LF is its pair.
        int64_t ends = afterCr_ && text[0] == '\n' ? -1 : 0;
        for (const Char* p = findUnit(text, last, Char('\n')); p < last;
             p = findUnit(p + 1, last, Char('\n')))
            ++ends;
        for (const Char* p = findUnit(text, last, Char('\r')); p < last;
             p = findUnit(p + 1, last, Char('\r')))
            ends += p + 1 == last || p[1] != '\n';
        count_ += ends;
        afterCr_ = last[-1] == '\r';
    }
    int64_t Count() const { return count_; }

private:
    int64_t count_ = 0;
    bool afterCr_ = false;
};

}  // namespace

RFImportDataTXT::~RFImportDataTXT() { Close(); }

int32_t RFImportDataTXT::Open()
{
    if (lastColumn_ < firstColumn_ || lastLine_ < firstLine_)
        return RF_IMPORT_BAD_ARGUMENTS;
    int32_t result = 0;
    switch (sourceKind_) {
    case RF_IMPORT_SOURCE_FILE:
        result = OpenFile();
        break;
    case RF_IMPORT_SOURCE_CLIPBOARD:
        result = ReadClipboard();
        break;
    case RF_IMPORT_SOURCE_TEXT:
        if (!source_)
            return RF_IMPORT_BAD_ARGUMENTS;
        text_ = source_;
        length_ = std::char_traits<char16_t>::length(source_);
        break;
    default:
        return RF_IMPORT_BAD_ARGUMENTS;
    }
    if (result != 0)
        return result;
    position_ = 0;
    line_ = 1;
    result = SkipToStartLine();
    return failed_ ? RF_IMPORT_CANNOT_READ : result;
}

int32_t RFImportDataTXT::OpenFile()
{
    if (!source_)
        return RF_IMPORT_CANNOT_READ;
    file_ = CreateFileW(source_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        file_ = nullptr;
        return RF_IMPORT_CANNOT_READ;
    }
    chunkCharacters_ = std::clamp(chunkCharacters_, 1, kLargestChunk);
    const auto chunk = static_cast<size_t>(chunkCharacters_);
    chunk_ = static_cast<WCHAR*>(memAlloc(context_, chunk * sizeof(WCHAR), subPool_));
    capacity_ = 2 * chunk;
    buffer_ = static_cast<WCHAR*>(memAlloc(context_, capacity_ * sizeof(WCHAR), subPool_));
    if (!chunk_ || !buffer_)
        return RF_IMPORT_CANNOT_READ;
    const int32_t surveyed = SurveyFile();
    if (surveyed != 0)
        return surveyed;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file_, start, nullptr, FILE_BEGIN))
        return RF_IMPORT_CANNOT_READ;
    encoding_ = TE_KEEP_LINE_ENDS;
    fileEnded_ = false;
    text_ = buffer_;
    length_ = 0;
    return 0;
}

// Reads the file through once before the parse, so that text that cannot
// be decoded fails the import before a row is appended, as when the file
// was read whole, and so that its line ends give the rows their room.
// ANSI text always decodes: past its first chunk its bytes are counted.
int32_t RFImportDataTXT::SurveyFile()
{
    LineEndCount ends;
    uint32_t flags = TE_KEEP_LINE_ENDS;
    int32_t n;
    while ((n = osReadEncodedText(
                context_, subPool_, file_, &chunk_, chunkCharacters_, 0, &flags, 1)) > 0) {
        ends.Add(chunk_, static_cast<size_t>(n));
        if (flags & TE_ANSI)
            break;
    }
    if (n < 0)
        return RF_IMPORT_CANNOT_READ;
    if (n > 0) {
        auto* bytes = reinterpret_cast<char*>(chunk_);
        const auto size = static_cast<DWORD>(chunkCharacters_ * sizeof(WCHAR));
        DWORD got = 0;
        while (ReadFile(file_, bytes, size, &got, nullptr) && got > 0)
            ends.Add(bytes, got);
    }
    fileLineEnds_ = ends.Count();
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
    text_ = copy;
    // The clipboard's text ends at its first NUL.
    length_ = std::char_traits<char16_t>::length(copy);
    return 0;
}

void RFImportDataTXT::Close()
{
    if (file_)
        CloseHandle(file_);
    if (chunk_ && ReportAlive())
        memFree(context_, chunk_);
    if (buffer_ && ReportAlive())
        memFree(context_, buffer_);
    file_ = nullptr;
    chunk_ = buffer_ = nullptr;
    text_ = nullptr;
    length_ = position_ = capacity_ = 0;
    fileEnded_ = true;
}

bool RFImportDataTXT::More()
{
    if (fileEnded_)
        return false;
    if (position_ > 0) {
        std::memmove(buffer_, buffer_ + position_, (length_ - position_) * sizeof(WCHAR));
        length_ -= position_;
        position_ = 0;
    }
    const int32_t n =
        osReadEncodedText(context_, subPool_, file_, &chunk_, chunkCharacters_, 0, &encoding_, 1);
    if (n <= 0) {
        fileEnded_ = true;
        failed_ = n < 0;
        return false;
    }
    if (length_ + static_cast<size_t>(n) > capacity_) {
        const size_t larger = std::max(2 * capacity_, length_ + static_cast<size_t>(n));
        auto* grown =
            static_cast<WCHAR*>(memRealloc(context_, buffer_, larger * sizeof(WCHAR), subPool_));
        if (!grown) {
            fileEnded_ = failed_ = true;
            return false;
        }
        buffer_ = grown;
        text_ = grown;
        capacity_ = larger;
    }
    // A NUL in the text is a blank, as in ANSI files, so that no field ends
    // early.
    WCHAR* to = buffer_ + length_;
    for (int32_t i = 0; i < n; ++i)
        to[i] = chunk_[i] ? chunk_[i] : u' ';
    length_ += static_cast<size_t>(n);
    return true;
}

bool RFImportDataTXT::HoldsAfterReading(size_t count)
{
    while (length_ - position_ < count) {
        if (!More())
            return false;
    }
    return true;
}

size_t RFImportDataTXT::FieldEnd(size_t from)
{
    size_t end = from;
    for (;;) {
        const WCHAR* p = At() + end;
        const WCHAR* last = text_ + length_;
        while (p < last && *p != delimiter_ && *p != u'\r' && *p != u'\n')
            ++p;
        end = static_cast<size_t>(p - At());
        if (p < last || !More())
            return end;
    }
}

bool RFImportDataTXT::ClosingQuote(size_t from, size_t* close)
{
    for (size_t at = from;;) {
        const size_t held = length_ - position_;
        const WCHAR* quote =
            at < held ? std::char_traits<char16_t>::find(At() + at, held - at, u'"') : nullptr;
        if (!quote) {
            at = std::max(at, held);
            if (!More())
                return false;
            continue;
        }
        at = static_cast<size_t>(quote - At());
        if (Holds(at + 2) && At()[at + 1] == u'"') {
            at += 2;  // a pair stands for one quote
            continue;
        }
        *close = at;
        return true;
    }
}

void RFImportDataTXT::PassField(size_t end)
{
    position_ += end < length_ - position_ && At()[end] == delimiter_ ? end + 1 : end;
}

int32_t RFImportDataTXT::NextField(std::u16string* text)
{
    if (text)
        text->clear();
    while (Holds(1) && At()[0] == kByteOrderMark)
        ++position_;
    if (!Holds(1) || AtLineEnd())
        return RF_IMPORT_END_OF_LINE;
    size_t close = 0;
    if (At()[0] == u'"' && ClosingQuote(1, &close)) {
        if (text) {
            for (const WCHAR *q = At() + 1, *last = At() + close; q < last; ++q) {
                text->push_back(*q);
                if (*q == u'"')
                    ++q;  // the second quote of a pair
            }
        }
        // What follows the closing quote up to the delimiter is dropped.
        PassField(FieldEnd(close + 1));
        return 0;
    }
    const size_t end = FieldEnd(0);
    if (text)
        text->assign(At(), At() + end);
    PassField(end);
    return 0;
}

int32_t RFImportDataTXT::NextLine()
{
    // The rest of the line is read field by field, so that a line end inside
    // a quoted field does not end the line.
    while (NextField(nullptr) == 0) {
    }
    const int32_t atEnd = failed_ ? RF_IMPORT_CANNOT_READ : RF_IMPORT_NOTHING;
    if (!Holds(1))
        return atEnd;
    if (At()[0] == u'\r')
        ++position_;
    if (Holds(1) && At()[0] == u'\n')
        ++position_;
    ++line_;
    return Holds(1) ? 0 : atEnd;
}

int64_t RFImportDataTXT::LinesAhead() const
{
    // A file counts its line ends once; every line passed passed one of
    // them at least.
    if (file_)
        return 1 + std::max<int64_t>(fileLineEnds_ - (line_ - 1), 0);
    LineEndCount ends;
    ends.Add(At(), length_ - position_);
    return 1 + ends.Count();
}

int32_t RFImportDataTXT::SkipToStartLine()
{
    for (int32_t n = 1; n < firstLine_; ++n) {
        if (NextLine() != 0)
            return RF_IMPORT_NOTHING;
    }
    if (!Holds(1))
        return RF_IMPORT_NOTHING;
    // Only a final line end left: nothing to import.
    size_t end = 0;
    if (At()[0] == u'\r')
        ++end;
    if (Holds(end + 1) && At()[end] == u'\n')
        ++end;
    return end != 0 && !Holds(end + 1) ? RF_IMPORT_NOTHING : 0;
}
