#pragma once
// The code table of a mask: pairs of display and data texts, read from a
// column's values list ("display<TAB>data/display<TAB>data", "//" for one
// "/"); only entries with a data text take part in look-ups and steps.

#include <optional>
#include <string>
#include <vector>

class RFMaskCodeTable {
public:
    explicit RFMaskCodeTable(const std::u16string& text);

    // The display text of the first entry whose data text is `data` ("null!"
    // for no value); it becomes the current entry.
    std::optional<std::u16string> DisplayForData(const std::u16string& data);
    // The data text of the first entry whose display text is `display`.
    std::optional<std::u16string> DataForDisplay(const std::u16string& display) const;
    // The entry after (up) or before (down) the current one, wrapping; it
    // becomes current.  None when the table lists nothing.
    std::optional<std::u16string> Step(bool up);
    // Forgets the current entry (the control moved).
    void ForgetCurrent() { current_ = -1; }
    bool Empty() const { return listed_.empty(); }

private:
    struct Entry {
        std::u16string display;
        std::optional<std::u16string> data;
    };
    std::vector<Entry> entries_;
    std::vector<int> listed_;  // the entries with a data text, in order
    int current_ = -1;         // index into listed_
};
