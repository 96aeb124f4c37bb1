/*
 * Creates, completes and frees the output object of a save. Creation compiles the formats and,
 * when a path is given and the writer does not open its own output, opens a temporary file in the
 * target's directory. After the writer has closed it, rfSaveAsFileFinish commits or deletes it,
 * and rfSaveAsFileFree releases the rest. A non-empty temporary path means the file is still
 * pending. Declaring columns and counting cells share one current-column counter, so all columns
 * must be declared before cells are counted.
 */
#include "export/save_as_file.h"

#include <cstring>
#include <new>
#include <string_view>

#include <unistd.h>

#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/com/file_replace.h"
#include "platform/settings/profile.h"
#include "runtime/format/format_compiler.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// The leading dot keeps the unfinished file out of ordinary Unix directory listings.
constexpr const char* kTemporaryPrefix = ".rfsave";

bool isSeparator(WCHAR c) { return c == u'/' || c == u'\\' || c == u':'; }

// The file name of the path up to its first ".": "rows" for
// "out.d/rows.2024.csv".
void storeBaseName(RFSaveAsFile* file, std::u16string_view path)
{
    // Scans back to just after the last separator; a path that ends in one yields an empty name.
    size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    size_t n = 0;
    // The limit of 259 characters leaves the last of the 260 elements for the terminator.
    for (size_t i = start; i < path.size() && path[i] != u'.' && n < RF_SAVE_BASE_NAME; ++i)
        file->baseName[n++] = path[i];
    file->baseName[n] = 0;
}

// "rows.csv" gives ".", "/rows.csv" gives "/" and "/out/rows.csv" gives "/out". Staying in the
// target's directory matters because a rename cannot cross file systems.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void compileFormats(RFSaveAsFile* file)
{
    // 40 elements, the size of each format array in RFSaveAsFile.
    constexpr int kRoom = RF_SAVE_FORMAT_ROOM + 1;
    fmtCompileNumber(file->general, u"[GENERAL]", kRoom);
    fmtCompileDateTime(file->shortDate, u"[SHORTDATE]", kRoom);
    fmtCompileDateTime(file->time, u"[TIME]", kRoom);
    fmtCompileDateTime(file->dateTime, u"[SHORTDATE] [TIME]", kRoom);
    constexpr DWORD kTimeSeparatorRoom = 10;
    WCHAR separator[kTimeSeparatorRoom] = {};
    // The returned length excludes the terminator, so exactly the separator is stored, at most 9
    // characters of it.
    const DWORD n = GetProfileStringW(u"intl", u"sTime", u":", separator, kTimeSeparatorRoom);
    file->timeFraction.assign(separator, n);
}

RFSaveAsFile* create(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
    int32_t columnCount, int32_t options, bool text)
{
    // Zero columns are allowed and leave the column array null.
    if (columnCount < 0)
        return nullptr;
    void* block = memAlloc(context, sizeof(RFSaveAsFile), owner);
    if (!block)
        return nullptr;
    std::memset(block, 0, sizeof(RFSaveAsFile));
    // The block does not come from new, so the constructor is run in place to make the string
    // members usable; rfSaveAsFileFree calls the destructor by hand to match.
    auto* file = new (block) RFSaveAsFile{};
    file->context = context;
    file->owner = owner;
    file->file.file = INVALID_HANDLE_VALUE;
    file->rowCount = rowCount;
    file->columnCount = columnCount;
    file->options = options;
    if (columnCount > 0) {
        const size_t bytes = sizeof(RFSaveAsColumn) * static_cast<size_t>(columnCount);
        file->columns = static_cast<RFSaveAsColumn*>(memAlloc(context, bytes, owner));
        if (!file->columns) {
            rfSaveAsFileFree(file);
            return nullptr;
        }
        // Null names mark columns not yet declared. Without this, freeing a partly filled object
        // would pass garbage pointers to memFree.
        std::memset(file->columns, 0, bytes);
    }
    compileFormats(file);
    const bool named = path && *path;
    if (named)
        storeBaseName(file, path);
    // The object is complete without a file: kind stays None, and rfSaveAsFileFinish reports
    // success unless the save is marked failed.
    if (!named || (options & RF_SAVE_OWN_OUTPUT))
        return file;
    file->target = utf16ToUtf8(std::u16string_view(path));
    file->temporary = vxNewPrivateFile(directoryOf(file->target), kTemporaryPrefix);
    if (file->temporary.empty()) {
        rfSaveAsFileFree(file);
        return nullptr;
    }
    // The path is held as UTF-8 for the vx calls and unlink, while the os calls take UTF-16.
    const std::u16string temporary = utf8ToUtf16(file->temporary);
    const int opened = text ? osTextFileCreate(context, owner, &file->file, temporary.c_str(), 0)
                            : osBufFileCreate(context, owner, &file->file, temporary.c_str(), 0);
    if (!opened) {
        // Puts back the mark for no open file, whatever the failed call left there. The free that
        // follows also unlinks the temporary path.
        file->file.file = INVALID_HANDLE_VALUE;
        rfSaveAsFileFree(file);
        return nullptr;
    }
    file->kind = text ? RFSaveAsFileKind::Text : RFSaveAsFileKind::Binary;
    return file;
}

}  // namespace

RFSaveAsFile* rfSaveAsFileCreate(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t)
{
    return create(context, owner, path, rowCount, columnCount, options, false);
}

RFSaveAsFile* rfSaveAsTextFileCreate(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t)
{
    return create(context, owner, path, rowCount, columnCount, options, true);
}

int32_t rfSaveAsFileFinish(RFSaveAsFile* file)
{
    if (!file || file->temporary.empty())
        return file && !file->failed ? 1 : 0;
    // Taking the path out keeps rfSaveAsFileFree from unlinking it later. The explicit clear is
    // needed because a moved-from string has unspecified contents.
    const std::string temporary = std::move(file->temporary);
    file->temporary.clear();
    if (file->failed) {
        ::unlink(temporary.c_str());
        return 0;
    }
    return vxCommitFile(temporary, file->target) == 0 ? 1 : 0;
}

void rfSaveAsFileFree(RFSaveAsFile* file)
{
    if (!file)
        return;
    // Still set only when rfSaveAsFileFinish never ran, as when a save is abandoned.
    if (!file->temporary.empty())
        ::unlink(file->temporary.c_str());
    // Copied out first, because the object is destroyed before its own block is freed.
    MemContext* context = file->context;
    if (file->columns) {
        for (int32_t i = 0; i < file->columnCount; ++i)
            if (file->columns[i].name)
                memFree(context, file->columns[i].name);
        memFree(context, file->columns);
    }
    file->~RFSaveAsFile();
    memFree(context, file);
}

bool rfSaveAsAddColumn(RFSaveAsFile* file, const WCHAR* name, int32_t width, uint8_t kind)
{
    // With no columns the array is null and must not be indexed.
    if (file->columnCount <= 0)
        return false;
    RFSaveAsColumn& column = file->columns[file->currentColumn];
    // The counter wraps, so declaring again after the last column replaces the first entry and its
    // old name has to go.
    if (column.name)
        memFree(file->context, column.name);
    // A null name is stored as an empty string, so a null result means only that the copy failed;
    // width, total and counter are then unchanged.
    column.name = osStrDup(file->context, name ? name : u"", file->owner);
    if (!column.name)
        return false;
    column.width = width;
    column.kind = kind;
    file->totalWidth += width;
    if (++file->currentColumn >= file->columnCount)
        file->currentColumn = 0;
    return true;
}

bool rfSaveAsNextCell(RFSaveAsFile* file)
{
    // With two columns, the first cell moves the counter to 1 and returns false; the second resets
    // it to 0, adds a row and returns true.
    if (++file->currentColumn < file->columnCount)
        return false;
    file->currentColumn = 0;
    ++file->currentRow;
    return true;
}
