/*
 * Keeps an ordered list of texts with per-item data and carries out the add, insert, delete, query
 * and search operations on it. itemMessage turns an operation with raw message parameters into
 * calls on ItemList, then corrects the caller's current index so that it keeps naming the same
 * item. ItemList knows nothing of that index, so code that changes the list directly must adjust
 * it itself. itemAfterKey works on plain numbers and leaves storing the result to its caller.
 */
#include "platform/window/controls/item_list.h"

#include <algorithm>

#include "platform/base/ascii_case.h"
#include "platform/window/input.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// Folds ASCII letters only; other characters compare by code unit, and a text that is a prefix of
// another sorts first.
bool lessNoCase(std::u16string_view a, std::u16string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return vx::asciiUpper(x) < vx::asciiUpper(y); });
}

}  // namespace

int ItemList::add(std::u16string text)
{
    auto at = items_.end();
    // upper_bound needs the items already in order and puts a text after its equals: adding "b" to
    // "A", "B", "C" gives index 2.
    if (sorted_)
        at = std::upper_bound(items_.begin(), items_.end(), text,
            [](const std::u16string& t, const ListItem& i) { return lessNoCase(t, i.text); });
    auto added = items_.insert(at, ListItem{std::move(text)});
    return static_cast<int>(added - items_.begin());
}

int ItemList::insert(int index, std::u16string text)
{
    if (index == -1)
        index = count();
    if (index < 0 || index > count())
        return -1;
    items_.insert(items_.begin() + index, ListItem{std::move(text)});
    return index;
}

int ItemList::remove(int index)
{
    if (!valid(index))
        return -1;
    items_.erase(items_.begin() + index);
    return count();
}

void ItemList::clear() { items_.clear(); }

int ItemList::find(int after, std::u16string_view text, bool exact) const
{
    int n = count();
    int start = (after < -1 || after >= n) ? -1 : after;
    // Wraps round and tests the starting item last: with three items and after = 0 the order is 1,
    // 2, 0. An empty list skips the loop, so the modulo never divides by zero.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        std::u16string_view item = items_[static_cast<size_t>(i)].text;
        if (exact ? item.size() != text.size() : item.size() < text.size())
            continue;
        if (sameName(item.substr(0, text.size()), text))
            return i;
    }
    return -1;
}

std::vector<std::u16string> ItemList::texts() const
{
    std::vector<std::u16string> out;
    for (const ListItem& i : items_)
        out.push_back(i.text);
    return out;
}

LRESULT itemMessage(ItemList& items, int& current, ItemOp op, WPARAM wParam, LPARAM lParam)
{
    constexpr LRESULT kError = -1;
    auto index = static_cast<int>(wParam);
    // Called only for Add and Insert, because lParam is a plain value for SetData and an output
    // buffer for GetText.
    auto text = [&] { return toText(reinterpret_cast<LPCWSTR>(lParam)); };
    switch (op) {
    case ItemOp::Add:
    case ItemOp::Insert: {
        int i = op == ItemOp::Add ? items.add(text()) : items.insert(index, text());
        // A current of 2 becomes 3 when an item goes in at 2; a current of -1 stays, as i is at
        // least 0 here.
        if (i >= 0 && current >= i)
            ++current;
        return i < 0 ? kError : i;
    }
    case ItemOp::Delete: {
        int left = items.remove(index);
        if (left < 0)
            return kError;
        if (current == index)
            current = -1;
        else if (current > index)
            --current;
        return left;
    }
    case ItemOp::Count:
        return items.count();
    case ItemOp::GetText: {
        if (!items.valid(index))
            return kError;
        const std::u16string& t = items.at(index).text;
        // A null buffer asks for the length alone; otherwise it must have room for the text plus
        // the terminating zero.
        if (auto* out = reinterpret_cast<LPWSTR>(lParam)) {
            t.copy(out, t.size());
            out[t.size()] = 0;
        }
        return static_cast<LRESULT>(t.size());
    }
    case ItemOp::GetTextLength:
        return items.valid(index) ? static_cast<LRESULT>(items.at(index).text.size()) : kError;
    case ItemOp::GetData:
        return items.valid(index) ? items.at(index).data : kError;
    case ItemOp::SetData:
        if (!items.valid(index))
            return kError;
        items.at(index).data = lParam;
        return 0;
    case ItemOp::Find:
    case ItemOp::FindExact:
        return lParam
            ? items.find(index, reinterpret_cast<LPCWSTR>(lParam), op == ItemOp::FindExact)
            : kError;
    }
    return kError;
}

// From -1, both Up and Down give 0. With no items Down and End give -1 but Home gives 0, so the
// caller has to check the count.
std::optional<int> itemAfterKey(int current, int count, int key)
{
    switch (key) {
    case VK_UP:
        return std::max(current - 1, 0);
    case VK_DOWN:
        return std::min(current + 1, count - 1);
    case VK_HOME:
        return 0;
    case VK_END:
        return count - 1;
    default:
        return std::nullopt;
    }
}

}  // namespace vx::window
