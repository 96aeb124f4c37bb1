#pragma once
// The items of a list box or of a combo box's list: texts with item data,
// kept sorted when asked, searched by prefix or whole text without case.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace vx::window {

struct ListItem {
    std::u16string text;
    LPARAM data = 0;
    bool selected = false;
};

class ItemList {
public:
    explicit ItemList(bool sorted) : sorted_(sorted) { }
    // The index of the new item.
    int add(std::u16string text);
    // At the index, or at the end for -1; -1 when the index is out of range.
    int insert(int index, std::u16string text);
    // The count left, or -1 when the index is out of range.
    int remove(int index);
    void clear();
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    ListItem& at(int index) { return items_[static_cast<size_t>(index)]; }
    const ListItem& at(int index) const { return items_[static_cast<size_t>(index)]; }
    // The first item after `after` (wrapping round) that starts with, or is,
    // the text; -1 when none.
    int find(int after, std::u16string_view text, bool exact) const;
    std::vector<std::u16string> texts() const;

private:
    bool sorted_;
    std::vector<ListItem> items_;
};

// The item messages that list boxes and combo boxes share.
enum class ItemOp {
    Add,
    Insert,
    Delete,
    Count,
    GetText,
    GetTextLength,
    GetData,
    SetData,
    Find,
    FindExact
};

// Answers an item message (-1 for an index out of range); the current item
// follows insertions and deletions and is -1 when its item goes.
LRESULT itemMessage(ItemList& items, int& current, ItemOp op, WPARAM wParam, LPARAM lParam);

// The item that Up, Down, Home or End moves the current one to among
// `count` items; nothing for other keys.
std::optional<int> itemAfterKey(int current, int count, int key);

}  // namespace vx::window
