#pragma once
// A row's group-break record.

#include <cstdint>

struct RFGroupRecord;

// Hung in a row's layout entry where a group begins or ends (the first and
// the last row always have one).  The layout pass writes where the row's
// group headers and trailers start and their heights by level (report
// units).
struct RFGroupBreakRecord {
    RFGroupRecord* beginning;  // the outermost group beginning here, or null
    int32_t headerY;           // pixels: where the headers that open at the row start
    int32_t headerTotal;       // the header heights of every group at the row
    int32_t* beginLevels;      // one zero-filled slot per level: header heights
    RFGroupRecord* ending;     // the outermost group ending here, or null
    int32_t trailerY;          // pixels: where the trailers after the row start
    int32_t* endLevels;        // trailer heights by level
};
