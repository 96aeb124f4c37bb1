/*
 * Holds one directory node in two forms kept in step: the parsed records and the byte image that
 * goes to disk. read() checks an image and fills both; add(), remove() and setData() then change
 * the records and patch the image at once, while the head is only rebuilt when stored() is called.
 * Records stay in file order, and byName_ lists their indexes in name order for searching and for
 * finding both ends. Offsets are not kept but summed from the record sizes.
 */
#include "engine/library/library_node.h"

#include <algorithm>
#include <cstring>

namespace vx::library {

// bytes_ must already have the node's size, and the input must hold that many bytes. A false
// answer can leave links and records partly replaced, so the node's contents are not to be used
// then.
bool LibNode::read(const uint8_t* bytes)
{
    const uint32_t nodeSize = static_cast<uint32_t>(bytes_.size());
    const auto head = readRecord<LibNodeHead>(kLibNodeHeadLayout, bytes);
    if (head.tag != kNodeTag)
        return false;
    left = head.left;
    parent = head.parent;
    right = head.right;
    records_.clear();
    records_.reserve(head.count);
    used_ = 0;
    uint16_t smallestAt = 0;
    uint16_t greatestAt = 0;
    const uint32_t area = nodeSize - kNodeHeadSize;
    for (uint32_t i = 0; i < head.count; ++i) {
        const uint32_t at = kNodeHeadSize + used_;
        // The head must fit before it is read: with an area of 992 and 970 bytes used, 970 + 28
        // passes the end and the node is refused.
        if (used_ + kEntryHeadSize > area)
            return false;
        const auto entry = readRecord<LibEntryHead>(kLibEntryHeadLayout, bytes + at);
        const uint32_t nameBytes = entry.nameLength;
        // A name needs at least one character and its NUL, hence 4 bytes, and UTF-16 makes the
        // count even. The data length includes the comment at two bytes a character, so it cannot
        // be smaller than that.
        if (entry.tag != kEntryTag || nameBytes < 4 || nameBytes % 2 != 0 ||
            used_ + kEntryHeadSize + nameBytes > area || entry.length < 2u * entry.commentLength)
            return false;
        LibEntryRecord record;
        std::memcpy(record.version, entry.version, sizeof record.version);
        record.firstBlock = entry.firstBlock;
        record.length = entry.length;
        record.timeStamp = entry.timeStamp;
        record.commentLength = entry.commentLength;
        const uint8_t* name = bytes + at + kEntryHeadSize;
        const uint32_t chars = nameBytes / 2 - 1;
        record.name.resize(chars);
        for (uint32_t c = 0; c < chars; ++c) {
            record.name[c] = static_cast<char16_t>(name[2 * c] | name[2 * c + 1] << 8);
            if (record.name[c] == 0)
                return false;
        }
        if (name[2 * chars] != 0 || name[2 * chars + 1] != 0)
            return false;
        used_ += kEntryHeadSize + nameBytes;
        records_.push_back(std::move(record));
    }
    // A name twice in one node would leave two records over one chain.
    byName_.resize(records_.size());
    // Sorting indexes leaves the records in file order and puts equal names side by side, so
    // comparing neighbours finds every duplicate.
    for (size_t i = 0; i < records_.size(); ++i)
        byName_[i] = static_cast<uint16_t>(i);
    std::sort(byName_.begin(), byName_.end(),
        [this](uint16_t a, uint16_t b) { return records_[a].name < records_[b].name; });
    for (size_t i = 1; i < byName_.size(); ++i)
        if (records_[byName_[i - 1]].name == records_[byName_[i]].name)
            return false;
    findEnds();
    written_ = 0;
    if (!records_.empty()) {
        // The head's offsets point at names, not at record heads, so a lone record gives 32 + 28 =
        // 60 for both ends. An empty node keeps 0 for both.
        smallestAt = static_cast<uint16_t>(kNodeHeadSize + kEntryHeadSize);
        greatestAt = smallestAt;
        uint32_t at = kNodeHeadSize;
        for (size_t i = 0; i < records_.size(); ++i) {
            if (static_cast<int>(i) == smallest_)
                smallestAt = static_cast<uint16_t>(at + kEntryHeadSize);
            if (static_cast<int>(i) == greatest_)
                greatestAt = static_cast<uint16_t>(at + kEntryHeadSize);
            at += records_[i].size();
        }
    }
    std::memcpy(bytes_.data(), bytes, nodeSize);
    // The stored free space and end offsets must agree with those worked out from the records.
    return head.freeBytes == area - used_ && head.smallest == smallestAt &&
        head.greatest == greatestAt;
}

// The records are already current in bytes_. The links are plain members that callers set
// directly, so the head is put together here; call this after the last change.
const std::vector<uint8_t>& LibNode::stored()
{
    const uint32_t nodeSize = static_cast<uint32_t>(bytes_.size());
    LibNodeHead head{};
    head.tag = kNodeTag;
    head.left = left;
    head.parent = parent;
    head.right = right;
    head.freeBytes = static_cast<uint16_t>(nodeSize - kNodeHeadSize - used_);
    head.count = static_cast<uint16_t>(records_.size());
    // An empty node has -1 as both ends, which offsetOf() must not receive.
    if (!records_.empty()) {
        head.smallest = static_cast<uint16_t>(offsetOf(smallest_) + kEntryHeadSize);
        head.greatest = static_cast<uint16_t>(offsetOf(greatest_) + kEntryHeadSize);
    }
    writeRecord(kLibNodeHeadLayout, head, bytes_.data());
    return bytes_;
}

uint32_t LibNode::offsetOf(size_t index) const
{
    uint32_t at = kNodeHeadSize;
    for (size_t i = 0; i < index; ++i)
        at += records_[i].size();
    return at;
}

void LibNode::storeRecord(size_t index, uint32_t at)
{
    const LibEntryRecord& record = records_[index];
    LibEntryHead entry{};
    entry.tag = kEntryTag;
    std::memcpy(entry.version, record.version, sizeof entry.version);
    entry.firstBlock = record.firstBlock;
    entry.length = record.length;
    entry.timeStamp = record.timeStamp;
    entry.commentLength = record.commentLength;
    entry.nameLength = static_cast<uint16_t>(2 * (record.name.size() + 1));
    writeRecord(kLibEntryHeadLayout, entry, bytes_.data() + at);
    uint8_t* name = bytes_.data() + at + kEntryHeadSize;
    // Runs one step past the name to write its NUL.
    for (size_t c = 0; c <= record.name.size(); ++c) {
        const char16_t unit = c < record.name.size() ? record.name[c] : 0;
        name[2 * c] = static_cast<uint8_t>(unit);
        name[2 * c + 1] = static_cast<uint8_t>(unit >> 8);
    }
}

// None of these values affects the record's size, so it is rewritten in place and no other record
// or index moves.
void LibNode::setData(
    size_t index, uint32_t firstBlock, uint32_t length, uint32_t timeStamp, uint16_t commentLength)
{
    LibEntryRecord& record = records_[index];
    record.firstBlock = firstBlock;
    record.length = length;
    record.timeStamp = timeStamp;
    record.commentLength = commentLength;
    storeRecord(index, offsetOf(index));
}

uint32_t LibNode::changedBytes() const
{
    const auto size = static_cast<uint32_t>(bytes_.size());
    // Covers the larger of written_ and the present extent: with written_ at 400 and records now
    // ending at 332 it answers 400, so the tail zeroed by remove() is included. A zero written_,
    // as read() leaves it, means the whole node.
    return written_ == 0 ? size : std::min(size, std::max(written_, kNodeHeadSize + used_));
}

int LibNode::find(const std::u16string& name) const
{
    const auto at = std::lower_bound(byName_.begin(), byName_.end(), name,
        [this](uint16_t index, const std::u16string& n) { return records_[index].name < n; });
    // Answers the position in records_, not the one in byName_.
    return at != byName_.end() && records_[*at].name == name ? *at : -1;
}

// The caller must have made sure of the room. The record goes last in the image, so existing
// indexes stay valid.
size_t LibNode::add(LibEntryRecord record)
{
    const uint32_t at = kNodeHeadSize + used_;
    used_ += record.size();
    records_.push_back(std::move(record));
    storeRecord(records_.size() - 1, at);
    const auto index = static_cast<uint16_t>(records_.size() - 1);
    const std::u16string& name = records_.back().name;
    byName_.insert(
        std::lower_bound(byName_.begin(), byName_.end(), name,
            [this](uint16_t i, const std::u16string& n) { return records_[i].name < n; }),
        index);
    findEnds();
    return index;
}

LibEntryRecord LibNode::remove(size_t index)
{
    // The offset and size must be taken before the record is moved out and erased. For three
    // 32-byte records, removing the first shifts bytes 64 to 127 down to 32 and clears 96 to 127.
    const uint32_t at = offsetOf(index);
    const uint32_t size = records_[index].size();
    const uint32_t end = kNodeHeadSize + used_;
    std::memmove(bytes_.data() + at, bytes_.data() + at + size, end - at - size);
    std::memset(bytes_.data() + end - size, 0, size);
    LibEntryRecord record = std::move(records_[index]);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
    // The removed index goes before the others are lowered, or its successor would take the same
    // number and be erased too. Removing 0 from {2, 0, 1} gives {2, 1}, then {1, 0}.
    std::erase(byName_, static_cast<uint16_t>(index));
    for (uint16_t& i : byName_)
        if (i > index)
            --i;
    used_ -= record.size();
    findEnds();
    return record;
}

// Relies on byName_ being sorted and must run after each change to it.
void LibNode::findEnds()
{
    smallest_ = byName_.empty() ? -1 : byName_.front();
    greatest_ = byName_.empty() ? -1 : byName_.back();
}

}  // namespace vx::library
