#pragma once
// Stored layouts of the control records and their blocks in the compiled
// image: the fixed sizes and offsets of the kind table, cells as expression
// blocks, names and texts as text blocks, font and link blocks as records
// of their own.  A band's controls are stored as its list: each record
// holds the next one, of whatever kind, and links back to the previous one.
// The band and the run-time state block are stored as zero: the band that
// holds the list sets its records' band when it is read, and the run-time
// state is never carried.

#include "engine/base/control_record.h"
#include "runtime/layout/stored_layout.h"

// A control record of any kind, by its type code (and a column's style):
// the reference to a band's first control and each control's next.
extern const StoredLayout kRFControlLayout;
extern const StoredLayout kRFFontBlockLayout;   // 60 bytes
extern const StoredLayout kRFTextLayout;        // 104 bytes
extern const StoredLayout kRFComputeLayout;     // 124 bytes
extern const StoredLayout kRFCrosstabLayout;    // 76 bytes
extern const StoredLayout kRFShapeLayout;       // 96 bytes: rectangle, ellipse
extern const StoredLayout kRFRoundShapeLayout;  // 104 bytes
extern const StoredLayout kRFLineLayout;        // 80 bytes
extern const StoredLayout kRFGroupBoxLayout;    // 92 bytes
extern const StoredLayout kRFBitmapLayout;      // 104 bytes
extern const StoredLayout kRFButtonLayout;      // 128 bytes
extern const StoredLayout kRFTableBlobLayout;   // 116 bytes
extern const StoredLayout kRFInkPicLayout;      // 188 bytes
extern const StoredLayout kRFOleLayout;         // 164 bytes
extern const StoredLayout kRFGraphLayout;       // 1192 bytes

// The nested report control (88 bytes) and its argument list (4 bytes and
// 4 per argument).
extern const StoredLayout kRFNestedReportLayout;
extern const StoredLayout kRFNestArgumentsLayout;

// The layout of a kind's record; null for a kind without one yet.  A
// column's layout depends on its edit style: this one stores no style block.
const StoredLayout* rfGobLayout(int16_t type);
// The layout of a live record (a column's by its style word).
const StoredLayout* rfGobLayoutOf(const RFObjectRecord* record);
// The layout of a stored record of size bytes, by its type code and, for a
// column, its style word; null when the bytes are too short or the kind has
// no layout.
const StoredLayout* rfGobStoredLayout(const uint8_t* stored, uint32_t size, StoredOrder order);
