#pragma once
// Stored layouts of the control records and their blocks in the compiled
// image: the fixed sizes and offsets of the kind table, cells as expression
// blocks, names and texts as text blocks, font and link blocks as records
// of their own.  A band's controls are stored as its list: each record
// holds the next one, of whatever kind, and links back to the previous one
// and to its band; the run-time state is never carried.

#include "runtime/layout/stored_layout.h"

extern const StoredLayout kRFFontBlockLayout;   // 60 bytes
extern const StoredLayout kRFHtmlLinkLayout;    // 24 bytes
extern const StoredLayout kRFTextLayout;        // 104 bytes
extern const StoredLayout kRFComputeLayout;     // 124 bytes
extern const StoredLayout kRFCrosstabLayout;    // 76 bytes
extern const StoredLayout kRFShapeLayout;       // 96 bytes: rectangle, ellipse
extern const StoredLayout kRFRoundShapeLayout;  // 104 bytes
extern const StoredLayout kRFLineLayout;        // 80 bytes
extern const StoredLayout kRFGroupBoxLayout;    // 92 bytes

// A reference to a control record of any kind: the layout is the kind's,
// picked by the record's type code.
extern const StoredLayout kRFGobListLayout;

// The layout of a kind's record; null for a kind without one yet.
const StoredLayout* rfGobLayout(int16_t type);
