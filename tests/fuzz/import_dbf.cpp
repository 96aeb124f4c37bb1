// dBASE files: the header, its field descriptors and the records.  A header
// that contradicts itself or its file is refused; nothing may crash, loop,
// or read outside the record, whatever the lengths and offsets say.

#include <cstdint>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static fuzz::ScratchFile file(".dbf");
    file.write(data, size);
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(u"release 11;\ntable(column=(type=char(20) name=a dbname=\"a\") "
                                  u"column=(type=number name=b dbname=\"b\") "
                                  u"column=(type=date name=c dbname=\"c\") "
                                  u"column=(type=char(1) name=d dbname=\"d\"))\n",
        error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        __builtin_trap();
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    const RFImportArgs args{file.wide(), RF_IMPORT_FILE | RF_IMPORT_DBF, 1, 0, 1, 0, 1};
    const int32_t result = rfImportFile(r, &args);
    const int32_t rows = r->table->primary ? r->table->primary->Count() : 0;
    if (result < RF_IMPORT_DBF_VERSION || (result >= 0 && result != rows))
        __builtin_trap();
    rfDestroyReport(r);
    return 0;
}
