// Modify requests on a report with rows, a group, a tree and controls: the
// request may change the report or fail, but nothing may break, and when
// what it leaves writes back a source that compiles, that source writes the
// same text again.  (A new table section may leave a group key or a control
// naming a column that is gone; such a source does not compile.)

#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Debug heap blocks with guard words (see report_source.cpp).
const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);
// Freed blocks are filled, so that a read of a freed cell finds rubbish
// rather than the values it held.
const int g_freeFill = setenv("VX_HEAP_FREE_FILL", "238", 0);

const char16_t* const kReport =
    u"release 11;\n"
    u"table(column=(type=char(10) name=a dbname=\"a\" key=yes) "
    u"column=(type=long name=b dbname=\"b\") column=(type=decimal(2) name=c dbname=\"c\") "
    u"column=(compute=\"b * 2\" name=d) retrieve=\"select a, b, c from t where b > :low\" "
    u"arguments=((\"low\", number)) update=\"t\" updatewhere=1 sort=\"a A\")\n"
    u"group(level=1 header.height=20 trailer.height=10 by=(\"b\"))\n"
    u"tree(type=1 indent=40 defaultexpandtolevel=1)\n"
    u"text(band=header text=\"Name\" x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=t_a)\n"
    u"compute(band=detail expression=\"b + 1\" x=\"90\" y=\"1\" height=\"16\" width=\"80\" "
    u"name=c_b)\n"
    u"column(band=detail id=2 x=\"180\" y=\"1\" height=\"16\" width=\"60\" name=col_b)\n"
    u"data(\"one\" 1 1.25 \"two\" 2 2.50 null 3 null)\n";

// The written source of a report; empty when there is none.
std::u16string written(RFReportRecord* record)
{
    WCHAR* text = Get_Describe(record, u"reportflow.syntax");
    std::u16string source = text ? text : u"";
    memFree(record->context, text);
    return source;
}

RFReportRecord* ready(const std::u16string& source)
{
    WCHAR error[256] = {};
    RFReportRecord* record = rfCompile(source.c_str(), error, nullptr, 0);
    if (record) {
        RFWindowlessSetup setup{record, nullptr};
        rfPrepareWindowless(&setup);
    }
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    RFReportRecord* record = ready(kReport);
    if (!record)
        std::abort();
    std::u16string request = fuzz::terminatedText(data, size);
    if (WCHAR* error = rfModify(record->object, request.c_str()))
        memFree(record->context, error);
    // What the request left must still answer: the selection and the rows
    // name controls that may have been destroyed.
    if (WCHAR* answer = Get_Describe(record, u"reportflow.selected reportflow.selected.data"))
        memFree(record->context, answer);
    std::u16string first = written(record);
    rfDestroyReport(record);
    RFReportRecord* again = ready(first);
    if (!again)
        return 0;
    std::u16string second = written(again);
    rfDestroyReport(again);
    if (second != first)
        std::abort();
    return 0;
}
