// Row-data streams: any bytes as the "data" stream of a report with a
// column of every stored type (the first two bytes choose how much of the
// rest is the original-value stream and the coder).  Rows that load must
// write a stream that loads again as many rows.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_coder.h"
#include "engine/files/storage_wrappers.h"

namespace {

const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);

const char16_t kSource[] =
    u"release 11;\ntable(column=(type=char(10) name=s dbname=\"s\")\n"
    u" column=(type=number name=n dbname=\"n\") column=(type=datetime name=dt dbname=\"dt\")\n"
    u" column=(type=date name=d dbname=\"d\") column=(type=time name=t dbname=\"t\")\n"
    u" column=(type=decimal(2) name=m dbname=\"m\") column=(type=real name=r dbname=\"r\")\n"
    u" column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\"))\n";

void put(IStorage* tree, const char16_t* name, const uint8_t* data, size_t size)
{
    IStream* stream = nullptr;
    tree->CreateStream(name, RF_CREATE_ELEMENT, 0, 0, &stream);
    stream->Write(data, static_cast<ULONG>(size), nullptr);
    stream->Release();
}

int16_t load(RFReportRecord* report, IStorage* tree, bool ansi, bool headers)
{
    RFStorage* root = nullptr;
    rfCreateWinStorage(tree, 0, &root);
    RFRFRFile* coder = ansi ? static_cast<RFRFRFile*>(new RFAnsiRFRFile) : rfrNewUnicodeFile();
    const int16_t result = rfrLoadRowsFromStorage(coder, root, report, headers);
    coder->Release();
    root->Release();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const bool ansi = data[0] & 1;
    const bool headers = data[0] & 2;
    const size_t split = std::min<size_t>(size - 2, data[1] * 16u);
    // One report for every input, destroyed when the process ends.
    static const struct Held {
        RFReportRecord* report;
        Held() : report(rfCompile(kSource, nullptr, nullptr, RF_COMPILE_TRUSTED))
        {
            RFWindowlessSetup setup{report, nullptr};
            rfPrepareWindowless(&setup);
        }
        ~Held() { rfDestroyReport(report); }
    } held;
    RFReportRecord* report = held.report;
    IStorage* tree = nullptr;
    rfPortableCreateMemory(nullptr, 0, 0, &tree);
    put(tree, u"data", data + 2 + split, size - 2 - split);
    if (split)
        put(tree, u"original_data", data + 2, split);
    const int16_t result = load(report, tree, ansi, headers);
    tree->Release();
    const int32_t rows = report->table->primary->Count();
    if (result != RF_FILE_OK) {
        if (rows != 0)
            std::abort();  // a damaged stream loads no row
        return 0;
    }
    IStorage* again = nullptr;
    rfPortableCreateMemory(nullptr, 0, 0, &again);
    RFStorage* root = nullptr;
    rfCreateWinStorage(again, 0, &root);
    RFRFRFile* coder = rfrNewUnicodeFile();
    if (rfrWriteDataStreams(coder, root, report, headers) != RF_FILE_OK)
        std::abort();
    coder->Release();
    root->Release();
    if (load(report, again, false, headers) != RF_FILE_OK ||
        report->table->primary->Count() != rows)
        std::abort();
    again->Release();
    return 0;
}
