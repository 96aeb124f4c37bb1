#pragma once
// A directory node of an object library as the handle works on it: its
// links and its entry records in stored order, checked when read and stored
// back packed, with the offsets of its smallest and greatest names.  The
// records' order by name is kept beside them, so that a name is found by
// a binary search; and how much of the stored node can differ from what
// was last written of it, so that a write covers only that.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/library/library_format.h"

namespace vx::library {

struct LibEntryRecord {
    uint16_t version[4] = {kVersion[0], kVersion[1], kVersion[2], kVersion[3]};
    uint32_t firstBlock = 0;
    uint32_t length = 0;
    uint32_t timeStamp = 0;
    uint16_t commentLength = 0;
    std::u16string name;  // lower case, without its NUL

    // Stored bytes: the head and the name with its NUL.
    uint32_t size() const { return kEntryHeadSize + 2 * static_cast<uint32_t>(name.size() + 1); }
    // The data without the comment.
    uint32_t payloadLength() const { return length - 2u * commentLength; }
};

class LibNode {
public:
    explicit LibNode(uint32_t nodeSize = kSmallLayout.nodeSize) : bytes_(nodeSize, 0) { }

    uint32_t left = 0;
    uint32_t parent = 0;
    uint32_t right = 0;

    // Reads a stored node of the node's size.  False for a node that is
    // not whole: a wrong tag, records that run past the node or its count,
    // a name without its NUL or with one inside, a name twice, a free count
    // or smallest and greatest offsets that do not match the records, or a
    // record whose data length is shorter than its comment.
    bool read(const uint8_t* bytes);
    // The stored node: records packed, zero after them.  The records' bytes
    // are kept as they change, so that storing costs a copy.
    const std::vector<uint8_t>& stored();
    // The bytes from the node's start that a write must cover: the whole
    // node until it has been written once (its place on disk may hold
    // anything after the records), then the records and whatever the last
    // write had beyond them (zeros now, after a removal).
    uint32_t changedBytes() const;
    // Records that the stored node went to disk up to its records' end.
    void written() { written_ = kNodeHeadSize + used_; }

    const std::vector<LibEntryRecord>& records() const { return records_; }
    bool empty() const { return records_.empty(); }
    uint32_t used() const { return used_; }
    bool hasRoom(uint32_t bytes, uint32_t entryArea) const { return used_ + bytes <= entryArea; }

    // Indexes of the smallest and greatest names; -1 when empty.
    int smallest() const { return smallest_; }
    int greatest() const { return greatest_; }
    const std::u16string& smallestName() const { return records_[smallest_].name; }
    const std::u16string& greatestName() const { return records_[greatest_].name; }
    // The index of the record of that name, -1 when none.
    int find(const std::u16string& name) const;

    // Appends a record after the last one; answers its index.
    size_t add(LibEntryRecord record);
    // Removes the record, the following records sliding down.
    LibEntryRecord remove(size_t index);
    // Gives a record its data: first block, length, time, comment length.
    void setData(size_t index, uint32_t firstBlock, uint32_t length, uint32_t timeStamp,
        uint16_t commentLength);

private:
    void findEnds();
    uint32_t offsetOf(size_t index) const;
    void storeRecord(size_t index, uint32_t at);

    std::vector<uint8_t> bytes_;  // the stored node; its head is set by stored()
    std::vector<LibEntryRecord> records_;
    std::vector<uint16_t> byName_;  // record indexes in the order of their names
    uint32_t written_ = 0;          // 0: the whole node is to be written
    uint32_t used_ = 0;
    int smallest_ = -1;
    int greatest_ = -1;
};

}  // namespace vx::library
