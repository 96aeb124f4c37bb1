#pragma once
// Stored layouts of the control records and their blocks in the compiled
// image: the fixed sizes and offsets of the kind table, cells as expression
// blocks, names and texts as text blocks, font and link blocks as records
// of their own.  The list links, the band and the run-time state block are
// stored as zero: the image keeps a band's controls as its list, and the
// run-time state is never carried.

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

// The layout of a kind's record; null for a kind without one yet.
const StoredLayout* rfGobLayout(int16_t type);
