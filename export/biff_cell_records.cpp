/*
 * Turns a field's value into the double and cell format of a worksheet cell, and appends such a
 * cell to a record buffer. A caller asks rfBiffNumberCell first and, on true, hands its two
 * outputs to rfBiffPutNumber; on false both outputs are left untouched.
 */
#include "export/biff_cell_records.h"

#include "export/excel_date_serial.h"
#include "export/save_as_file.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr uint16_t kNumber = 0x0203;
// Row, column and format take 2 bytes each and the double 8, so 2 + 2 + 2 + 8 = 14; the puts below
// must add up to it.
constexpr uint16_t kNumberLength = 14;

}  // namespace

void rfBiffPutNumber(
    RFBiffRecordBuffer& out, int32_t row, int32_t column, uint16_t xf, double value)
{
    out.head(kNumber, kNumberLength);
    out.put16(static_cast<uint32_t>(row));
    out.put16(static_cast<uint32_t>(column));
    out.put16(xf);
    out.putDouble(value);
}

bool rfBiffNumberCell(uint8_t kind, const void* value, const RFBiffNumberFormats& formats,
    uint16_t& xf, double& number)
{
    switch (kind) {
    case RF_KIND_NUMBER:
        xf = formats.number;
        number = *static_cast<const double*>(value);
        return true;
    case RF_KIND_DECIMAL: {
        const auto* decimal = static_cast<const ShDecimal*>(value);
        if (decimal->flags & SHDEC_NULL)
            return false;
        xf = formats.number;
        number = 0;
        shDecToDouble(&number, decimal);
        return true;
    }
    case RF_KIND_DATE:
    case RF_KIND_DATETIME:
    case RF_KIND_TIME:
        xf = kind == RF_KIND_DATE  ? formats.date
            : kind == RF_KIND_TIME ? formats.time
                                   : formats.dateTime;
        number = rfExcelDateSerial(*static_cast<const ShDateTime*>(value), kind);
        return true;
    default:
        return false;
    }
}
