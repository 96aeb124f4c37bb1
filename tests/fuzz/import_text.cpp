// Tab-separated text and CSV files: the first byte picks the format and the
// first line, the rest is the file.  Every line processed must be a row of
// the report, and nothing may crash, loop or read outside the text,
// whatever the bytes (any encoding, quotes that never close, NULs, marks).

#include <cstdint>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static fuzz::ScratchFile file(".txt");
    file.write(data + 1, size - 1);
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(u"release 11;\ntable(column=(type=char(20) name=a dbname=\"a\") "
                                  u"column=(type=number name=b dbname=\"b\") "
                                  u"column=(type=date name=c dbname=\"c\"))\n",
        error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        __builtin_trap();
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    const uint16_t format = (data[0] & 1) ? RF_IMPORT_CSV : RF_IMPORT_TAB;
    const RFImportArgs args{file.wide(), static_cast<uint16_t>(RF_IMPORT_FILE | format),
        (data[0] >> 1) & 3, 0, 1, 0, 1};
    const int32_t result = rfImportFile(r, &args);
    const int32_t rows = r->table->primary ? r->table->primary->Count() : 0;
    if (result < RF_IMPORT_STOPPED || (result >= 0 && result != rows))
        __builtin_trap();
    rfDestroyReport(r);
    return 0;
}
