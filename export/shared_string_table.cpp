/*
 * Builds the table's records while texts are still being added, and keeps a map from text to index
 * beside them so that a repeated text only raises the total. The record being filled has a
 * provisional length of 0, and the table's two counts are zeros, until `closeRecord` and `records`
 * patch them.
 */
#include "export/shared_string_table.h"

namespace {

constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr size_t kHead = 4;
// The two counts after the head of the first record.
constexpr size_t kCounts = 8;
// The most bytes of a record, its head included.
constexpr size_t kLargestRecord = 8228;
// A text's character count and flag byte, and its first character.
constexpr size_t kTextStart = 3;
constexpr size_t kCodeUnit = 2;
constexpr uint8_t kUtf16Text = 0x01;

}  // namespace

void RFSharedStringTable::startRecord(uint16_t number)
{
    recordStart_ = records_.size();
    records_.head(number, 0);
}

// The length leaves out the 4-byte head. Patching again just overwrites it, so texts may still be
// added after `records` was called.
void RFSharedStringTable::closeRecord()
{
    records_.patch16(
        recordStart_ + 2, static_cast<uint32_t>(records_.size() - recordStart_ - kHead));
}

uint32_t RFSharedStringTable::add(std::u16string_view text)
{
    ++total_;
    if (const auto found = index_.find(text); found != index_.end())
        return found->second;
    const uint32_t entry = unique_++;
    index_.emplace(std::u16string(text), entry);
    if (records_.empty()) {
        startRecord(kSst);
        for (size_t i = 0; i < kCounts; ++i)
            records_.put8(0);
    } else if (records_.size() - recordStart_ + kTextStart + kCodeUnit > kLargestRecord) {
        // The count and the first character go together.
        closeRecord();
        startRecord(kContinue);
    }
    records_.put16(static_cast<uint32_t>(text.size()));
    size_t done = 0;
    // Runs at least once, so an empty text still gets its flag byte.
    do {
        const size_t used = records_.size() - recordStart_;
        size_t piece = (text.size() - done) * kCodeUnit;
        // Leaves a byte for the flag and rounds down to whole characters. As the table's first
        // text, 5000 characters start with 14 bytes used: 8213 rounds to 8212 bytes, or 4106
        // characters, and the other 894 go into a CONTINUE record.
        if (used + piece + 1 > kLargestRecord)
            piece = (kLargestRecord - 1 - used) & ~static_cast<size_t>(1);
        records_.put8(kUtf16Text);
        records_.putUtf16(text.substr(done, piece / kCodeUnit));
        done += piece / kCodeUnit;
        if (done < text.size()) {
            closeRecord();
            startRecord(kContinue);
        }
    } while (done < text.size());
    return entry;
}

const RFBiffRecordBuffer& RFSharedStringTable::records()
{
    if (!records_.empty()) {
        closeRecord();
        // These offsets count from the buffer's start, so they hit the first record however many
        // follow.
        records_.patch32(kHead, total_);
        records_.patch32(kHead + 4, unique_);
    }
    return records_;
}

void RFSharedStringTable::clear()
{
    index_.clear();
    records_.clear();
    recordStart_ = 0;
    unique_ = 0;
    total_ = 0;
}
