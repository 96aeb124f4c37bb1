// The edit mask's clipboard copy and paste: the displayed text goes out as
// it is; a pasted text goes through the mask of the kind.

#include <cstring>

#include "engine/edit_mask/edit_mask.h"
#include "platform/base/utf.h"
#include "platform/kernel/global_memory.h"
#include "platform/window/clipboard.h"

// Tabs and line breaks are refused along with the other units below the space. A high surrogate
// must be followed by a low one, and the pair is then skipped together, so a low surrogate met by
// the loop itself is unpaired. An empty text passes.
bool rfMaskPasteable(const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u' ' || c == u'\x7f')
            return false;
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return false;
            ++i;
        } else if (isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

namespace {

// Holds the clipboard open for one scope and closes it only if the opening succeeded. Copying is
// barred because a copy would close it twice.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) { }
    ~ClipboardScope()
    {
        if (open_)
            CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool open() const { return open_; }

private:
    bool open_;
};

}  // namespace

// Without a selection the whole text is copied.
void RFEditMask::CopyToClipboard()
{
    RFMaskTextState state(*this);
    const std::u16string copied = state.HasSelection()
        ? state.text.substr(
              static_cast<size_t>(state.start), static_cast<size_t>(state.end - state.start))
        : state.text;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (copied.size() + 1) * sizeof(char16_t));
    if (!block)
        return;
    auto* data = static_cast<char16_t*>(GlobalLock(block));
    std::memcpy(data, copied.c_str(), (copied.size() + 1) * sizeof(char16_t));
    GlobalUnlock(block);
    ClipboardScope clipboard(window);
    if (!clipboard.open()) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
    // after a failure it is still ours.
    if (!SetClipboardData(CF_UNICODETEXT, block))
        GlobalFree(block);
}

// Returns the number of characters pasted, or 0 when the clipboard gives nothing or the mask
// refuses the text.
int RFEditMask::PasteFromClipboard()
{
    RFMaskTextState state(*this);
    const std::u16string before = state.text;
    std::u16string pasted;
    {
        // The clipboard is closed at the end of this block, before the mask and the parent's
        // change handler run.
        ClipboardScope clipboard(window);
        if (!clipboard.open())
            return 0;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data)
            return 0;
        const auto* text = static_cast<const char16_t*>(GlobalLock(data));
        const size_t room = GlobalSize(data) / sizeof(char16_t);
        if (text)
            pasted.assign(text,
                std::char_traits<char16_t>::length(text) < room
                    ? std::char_traits<char16_t>::length(text)
                    : room);
        GlobalUnlock(data);
    }
    int front = 0;
    if (!pasted.empty() && part) {
        std::u16string candidate;
        // With a selection the mask is offered the full resulting text: "12345" with "23" selected
        // and "X9" pasted gives "1X945", caret at 3. Without one the pasted text stands alone as
        // the new content.
        if (state.HasSelection()) {
            front = state.start;
            candidate = state.text.substr(0, static_cast<size_t>(state.start)) + pasted +
                state.text.substr(static_cast<size_t>(state.end));
        } else {
            candidate = pasted;
        }
        if (!part->TakePaste(*this, candidate)) {
            emBeep();
            return 0;
        }
        if (ReadText() != before)
            NotifyChange();
    }
    const int caret = pasted.empty() ? 0 : front + static_cast<int>(pasted.size());
    const int length = TextLength();
    // The mask may keep less than was offered, so the caret is held within the text now present.
    SetSelection(std::min(caret, length), std::min(caret, length));
    return static_cast<int>(pasted.size());
}
