// Tab-separated text and CSV files: the first byte picks the format, the
// first line and the size of the chunks the file is decoded in; the rest is
// the file.  Every line processed must be a row of the report, nothing may
// crash, loop or read outside the text, whatever the bytes (any encoding,
// quotes that never close, NULs, marks), and the rows must be the same as
// when the file is decoded in one chunk.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_data_txt.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct Imported {
    int32_t result = 0;
    std::vector<std::u16string> items;  // row by row, "\x1" for a null item
};

Imported importChunked(const RFImportArgs& args, int32_t chunk)
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(u"release 11;\ntable(column=(type=char(20) name=a dbname=\"a\") "
                                  u"column=(type=number name=b dbname=\"b\") "
                                  u"column=(type=date name=c dbname=\"c\") "
                                  u"column=(type=decimal(2) name=d dbname=\"d\") "
                                  u"column=(type=long name=e dbname=\"e\") "
                                  u"column=(type=datetime name=f dbname=\"f\"))\n",
        error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        __builtin_trap();
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    Imported out;
    {
        RFImportDataTXT importer(r, r->context, nullptr, args);
        importer.SetChunkCharacters(chunk);
        out.result = importer.Run();
    }
    const int32_t rows = r->table->primary ? r->table->primary->Count() : 0;
    if (out.result < RF_IMPORT_STOPPED || (out.result >= 0 && out.result != rows))
        __builtin_trap();
    for (int32_t row = 1; row <= rows; ++row) {
        for (int32_t column = 1; column < r->table->columnSlots; ++column) {
            WCHAR* text = nullptr;
            int32_t length = 0;
            const int32_t status =
                tblGetItemValue(r, 0, row, column, &text, false, 0, &length, r->context);
            out.items.push_back(status == RF_ITEM_NULL ? u"\x1" : text ? text : u"");
            if (text)
                memFree(r->context, text);
        }
    }
    rfDestroyReport(r);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static fuzz::ScratchFile file(".txt");
    file.write(data + 1, size - 1);
    const uint16_t format = (data[0] & 1) ? RF_IMPORT_CSV : RF_IMPORT_TAB;
    const RFImportArgs args{file.wide(), static_cast<uint16_t>(RF_IMPORT_FILE | format),
        (data[0] >> 1) & 3, 0, 1, 0, 1};
    const Imported small = importChunked(args, (data[0] >> 3) + 1);
    const Imported whole = importChunked(args, static_cast<int32_t>(size));
    if (small.result != whole.result || small.items != whole.items)
        __builtin_trap();
    return 0;
}
