#pragma once
// The nested children in a report file: the definitions of a report's
// children (each name once, the children's own children after them), the
// rows of each parent row's child written as a stream of the file's
// nested-data storage, and a new instance's rows read back from the file
// the top report came from.  The stream of a row is named after the row
// (from 1), the code of the report control's band kind (1 detail, 2 header,
// 3 footer, 4 summary, 5 group header, 6 group trailer, 7 background, 8
// foreground) and the control's path.

#include <cstdint>

struct RFReportRecord;

// Installs the writers in the report file code.
void rfRegisterNestedFileParts();
// Reads the rows of the child of a parent row from the top report's file
// into the child (which holds no rows then): true when the file had them.
bool rfNestedLoadRowsFromFile(RFReportRecord* parent, RFReportRecord* child, int32_t row);
