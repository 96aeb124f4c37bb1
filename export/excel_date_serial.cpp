/*
 * Forms a serial as whole days plus a fraction of a day, both measured from 1900-01-01 00:00. The
 * kind picks the parts: a time has no days and a date no fraction.
 */
#include "export/excel_date_serial.h"

#include "export/save_as_file.h"
#include "runtime/values/date_time.h"

namespace {

constexpr int kBaseYear = 1900;
// Day 1 is 1900-01-01; from 1 March 1900 on the serials count one day
// more, as the spreadsheet counts a 29 February 1900.
constexpr int32_t kSerialOfBase = 1;
constexpr int32_t kFirstDayAfterLeapDay = 59;  // 1900-03-01, from the base
constexpr int32_t kLeapDay = 1;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kMicrosecond = 0.000001;
constexpr double kBeforeTheSerials = 1.0;

}  // namespace

double rfExcelDateSerial(const ShDateTime& value, uint8_t kind)
{
    ShDateTime base{};
    dtSet(&base, kBaseYear, 1, 1, 0, 0, 0, 0);
    double days = 0;
    // With a time of day added, the sum is still below 0, so a missing date ends as 1.
    if (kind != RF_KIND_TIME && value.year == DT_NO_DATE)
        days = -1;
    else if (kind != RF_KIND_TIME) {
        const int32_t fromBase = dtDaysBetween(&value, &base);
        // 1900-02-28 is 58 days from the base and gives 59; 1900-03-01 is 59 days and gives 59 + 1
        // + 1 = 61.
        days = fromBase + kSerialOfBase + (fromBase >= kFirstDayAfterLeapDay ? kLeapDay : 0);
    }
    double fraction = 0;
    if (kind != RF_KIND_DATE && value.hour != DT_NO_TIME) {
        ShDateTime time = value;
        // On the base's own date the difference is the time of day alone: 12:00 is 43200 seconds,
        // or 0.5.
        time.year = base.year;
        time.month = base.month;
        time.day = base.day;
        const double seconds =
            dtSecondsBetween(&time, &base) + static_cast<double>(value.microseconds) * kMicrosecond;
        fraction = seconds / kSecondsPerDay;
    }
    const double serial = days + fraction;
    return serial < 0 ? kBeforeTheSerials : serial;
}
