/*
 * Implements a clipboard private to the process, as a map from format number to contents. Callers
 * open it, empty it, set or read data, then close it. Contents arrive either as a handle, which
 * the clipboard then owns and frees, or as text kept by setClipboardText, which becomes a memory
 * block only when someone asks for a handle.
 */
#include "platform/window/clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/gdi_owners.h"
#include "platform/kernel/global_memory.h"
#include "platform/window/atoms.h"

namespace {

struct Entry {
    HANDLE handle = nullptr;             // given by a caller, or made from the text
    std::optional<std::u16string> text;  // kept by the layer
};

// Frees what a format's handle is: bitmaps and palettes are drawing
// objects, every other format a global memory block.
void freeHandle(UINT format, HANDLE handle)
{
    if (!handle)
        return;
    if (format == CF_BITMAP || format == CF_PALETTE) {
        HGDIOBJ object = static_cast<HGDIOBJ>(handle);
        vx::gdi::dropHeld(object);
    } else {
        GlobalFree(handle);
    }
}

// The clipboard of this process: its blocks are the clipboard's once set,
// and go with it when the process ends.
struct Clipboard {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    std::map<UINT, Entry> formats;
    ~Clipboard()
    {
        for (auto& [format, e] : formats)
            freeHandle(format, e.handle);
    }
};

Clipboard& board()
{
    static Clipboard c;
    return c;
}

void release(UINT format, Entry& e)
{
    freeHandle(format, e.handle);
    // Clearing the entry forgets the freed handle, so it is not freed twice.
    e = Entry{};
}

void releaseAll()
{
    for (auto& [format, e] : board().formats)
        release(format, e);
    board().formats.clear();
}

HANDLE blockOf(std::u16string_view text)
{
    // One extra unit holds the terminator: "ab" takes 6 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* p = block ? static_cast<char16_t*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

std::optional<std::u16string> textOf(HANDLE block)
{
    if (!block)
        return std::nullopt;
    SIZE_T units = GlobalSize(block) / sizeof(char16_t);
    auto* p = static_cast<const char16_t*>(GlobalLock(block));
    if (!p)
        return std::nullopt;
    // The search is bounded by the block's size, so text without a terminator ends with the block.
    std::u16string text(p, std::find(p, p + units, u'\0'));
    GlobalUnlock(block);
    return text;
}

bool mustBeOpen()
{
    if (!board().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

}  // namespace

BOOL OpenClipboard(HWND owner)
{
    Clipboard& c = board();
    // The window that has it open may open it again, with no count kept: one close ends it.
    // Another window is refused until then.
    if (c.open && c.opener != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.opener = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!mustBeOpen())
        return FALSE;
    board().open = false;
    board().opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!mustBeOpen())
        return FALSE;
    releaseAll();
    // Ownership changes here, not on opening, so a window that only reads does not become the
    // owner.
    board().owner = board().opener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!mustBeOpen() || format == 0)
        return nullptr;
    Entry& e = board().formats[format];
    // Setting a format again frees what it held before. The new handle passes to the clipboard, so
    // the caller must not free it.
    release(format, e);
    e.handle = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (!mustBeOpen())
        return nullptr;
    auto it = board().formats.find(format);
    if (it == board().formats.end())
        return nullptr;
    Entry& e = it->second;
    if (!e.handle && e.text)
        e.handle = blockOf(*e.text);
    return e.handle;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return board().formats.count(format) ? TRUE : FALSE;
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return vx::window::registerName(name);
}

int CountClipboardFormats() { return static_cast<int>(board().formats.size()); }

UINT EnumClipboardFormats(UINT format)
{
    if (!mustBeOpen())
        return 0;
    // Finds the next higher format number, so starting at 0 and passing back each result visits
    // every format and ends with 0.
    auto it = board().formats.upper_bound(format);
    return it == board().formats.end() ? 0 : it->first;
}

HWND GetClipboardOwner() { return board().owner; }

namespace vx::window {

// Reads without the clipboard being open, preferring the kept text to decoding a block.
std::optional<std::u16string> clipboardText()
{
    auto it = board().formats.find(CF_UNICODETEXT);
    if (it == board().formats.end())
        return std::nullopt;
    return it->second.text ? it->second.text : textOf(it->second.handle);
}

bool setClipboardText(HWND owner, std::u16string_view text)
{
    if (!OpenClipboard(owner))
        return false;
    // Drops every other format too, so the new text is not left beside older contents.
    EmptyClipboard();
    board().formats[CF_UNICODETEXT].text = std::u16string(text);
    CloseClipboard();
    return true;
}

}  // namespace vx::window
