#pragma once
// The names in the first column of a buffer's rows, in order, for tests
// that follow rows through the buffers.

#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"

inline std::u16string rowNames(RFReportRecord* r, int32_t buffer)
{
    std::u16string out;
    RFDataBuffer* rows = tblBufferByNumber(r->table, buffer);
    for (int32_t i = 0; rows && i < rows->Count(); ++i) {
        const auto* name = static_cast<const WCHAR*>(rows->GetItem(i, 1));
        out += (i ? u"," : u"") + std::u16string(name ? name : u"-");
    }
    return out;
}
