#pragma once
// Stored layouts of the column control: the record by its edit style (the
// style block is a record of the style's layout; only an ink edit column
// keeps its ink block) and the blocks of the styles.

#include "engine/base/column_record.h"
#include "runtime/layout/stored_layout.h"

extern const StoredLayout kRFEditBlockLayout;      // 8 bytes
extern const StoredLayout kRFCheckboxBlockLayout;  // 16 bytes
extern const StoredLayout kRFDdrfBlockLayout;      // 20 bytes
extern const StoredLayout kRFEditMaskBlockLayout;  // 36 bytes
extern const StoredLayout kRFInkEditBlockLayout;   // 16 bytes
extern const StoredLayout kRFInkBlockLayout;       // 20 bytes
// A column of a style without a block: 176 bytes, no style or ink block.
extern const StoredLayout kRFColumnLayout;

// The layout of a column record of the style word.
const StoredLayout& rfColumnLayout(uint32_t style);
