#pragma once
// The compiled image of a report definition: "VRF", the version "1100" as
// four digits, the byte-order byte (0 when written here, little-endian; any
// other value means the numbers are big-endian), the 32-bit block count n,
// then blocks 1 to n, each a 32-bit payload size and the payload.  Pointers
// are stored as block numbers; 0 is null and block 1 is the root record.

#include <cstdint>

#include "runtime/layout/stored_layout.h"

inline constexpr char RF_IMAGE_SIGNATURE[3] = {'V', 'R', 'F'};
inline constexpr char RF_IMAGE_VERSION[4] = {'1', '1', '0', '0'};
inline constexpr uint32_t RF_IMAGE_VERSION_NUMBER = 1100;
inline constexpr uint32_t RF_IMAGE_HEADER_SIZE = 12;
inline constexpr uint8_t RF_IMAGE_ORDER_OWN = 0;
inline constexpr uint8_t RF_IMAGE_ORDER_OTHER = 1;
// Expression node kinds run from 0 to this.
inline constexpr int32_t RF_EXPR_KIND_LAST = 338;

// The expression nodes an image holds: the stored layout of each node kind
// and the kind of a live node.  The expression engine's node descriptions
// answer it; the image frame knows nodes only through it.
class RFImageNodes {
public:
    // The kind of a live node (its first 16-bit field).
    virtual int32_t nativeKind(const void* node) const = 0;
    // The stored layout of a node kind, null for a kind no node has.
    virtual const StoredLayout* layoutOf(int32_t kind) const = 0;

protected:
    ~RFImageNodes() = default;
};

// What a record learns of its place in the image while it sets itself up
// after reading: the number of references to it within the structure read,
// and the record that holds it (null for the root).  The image reader is
// one, and hands itself as this part to a layout's afterRead.
struct RFImageReading {
    uint32_t refs = 0;
    void* holder = nullptr;
};
