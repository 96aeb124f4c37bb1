// Change blobs: any bytes applied to a report with a column of every stored
// type.  A blob that is refused changes no row; one that is taken gives a
// report whose own change blob is taken again, and refused one byte short.

#include <cstdlib>

#include <stdlib.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/model/report_object.h"

namespace {

const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);

const char16_t kSource[] =
    u"release 11;\ntable(column=(type=char(10) name=s dbname=\"s\")\n"
    u" column=(type=number name=n dbname=\"n\") column=(type=datetime name=dt dbname=\"dt\")\n"
    u" column=(type=date name=d dbname=\"d\") column=(type=time name=t dbname=\"t\")\n"
    u" column=(type=decimal(2) name=m dbname=\"m\") column=(type=real name=r dbname=\"r\")\n"
    u" column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\")\n"
    u" column=(type=timestamp name=ts dbname=\"ts\"))\n";

int32_t rows(RFReportRecord* report)
{
    return report->table->primary->Count() + tblDeletedCount(report->table) +
        tblFilteredCount(report->table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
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
    RFReportflow* report = held.report->object;
    report->Reset();
    if (report->SetChanges(data, static_cast<int32_t>(size)) != 0) {
        if (rows(held.report) != 0)
            std::abort();  // a refused blob changes no row
        return 0;
    }
    uint8_t* bytes = nullptr;
    int32_t written = 0;
    const int32_t length = report->GetChanges(&bytes, &written);
    if (length > 0) {
        report->Reset();
        // The bytes handed out end with the last value read.
        if (report->SetChanges(bytes, length - 1) != -1 || report->SetChanges(bytes, length) != 0)
            std::abort();
        report->FreeMemory(bytes);
    }
    return 0;
}
