/*
 * Parses a values list into display and data pairs and answers look-ups in both directions.
 * Entries with a data text are indexed in listed_, and the current position, set by DisplayForData
 * and moved by Step, counts within that index.
 */
#include "engine/edit_mask/mask_code_table.h"

#include <string_view>

namespace {

constexpr char16_t kEntryEnd = u'/';
constexpr char16_t kDisplayEnd = u'\t';
constexpr std::u16string_view kNullValue = u"null!";

}  // namespace

RFMaskCodeTable::RFMaskCodeTable(const std::u16string& text)
{
    size_t i = !text.empty() && text[0] == kEntryEnd ? 1 : 0;
    std::u16string token;
    Entry entry;
    bool hasDisplay = false;
    // The token belongs to the data side once a tab has been seen, otherwise to the display side.
    // "Yes//No<TAB>Y" yields display "Yes/No" and data "Y".
    auto finish = [&] {
        if (hasDisplay)
            entry.data = token;
        else
            entry.display = token;
        entries_.push_back(entry);
        entry = Entry{};
        token.clear();
        hasDisplay = false;
    };
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == kEntryEnd && i + 1 < text.size() && text[i + 1] == kEntryEnd) {
            token += kEntryEnd;
            ++i;
        } else if (c == kEntryEnd) {
            finish();
        } else if (c == kDisplayEnd && !hasDisplay) {
            // Only the first tab of an entry separates; a later one stays in the data text.
            entry.display = token;
            token.clear();
            hasDisplay = true;
        } else {
            token += c;
        }
    }
    // The last entry needs no closing "/". A tab with nothing after it still makes an entry, with
    // an empty data text.
    if (!token.empty() || hasDisplay)
        finish();
    for (size_t k = 0; k < entries_.size(); ++k)
        if (entries_[k].data)
            listed_.push_back(static_cast<int>(k));
}

// A failed look-up leaves the current entry as it was.
std::optional<std::u16string> RFMaskCodeTable::DisplayForData(const std::u16string& data)
{
    for (size_t k = 0; k < listed_.size(); ++k) {
        const Entry& e = entries_[listed_[k]];
        if (*e.data == data || (data.empty() && *e.data == kNullValue)) {
            current_ = static_cast<int>(k);
            return e.display;
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> RFMaskCodeTable::DataForDisplay(const std::u16string& display) const
{
    for (int index : listed_) {
        const Entry& e = entries_[index];
        if (e.display == display || (display.empty() && e.display == kNullValue))
            return e.data;
    }
    return std::nullopt;
}

std::optional<std::u16string> RFMaskCodeTable::Step(bool up)
{
    if (listed_.empty())
        return std::nullopt;
    const int count = static_cast<int>(listed_.size());
    // With no current entry, up starts at the first and down at the last.
    if (current_ < 0)
        current_ = up ? 0 : count - 1;
    else
        current_ = up ? (current_ + 1) % count : (current_ + count - 1) % count;
    // With three entries, up from 2 gives 0 and down from 0 gives (0 + 3 - 1) % 3 = 2.
    return entries_[listed_[current_]].display;
}
