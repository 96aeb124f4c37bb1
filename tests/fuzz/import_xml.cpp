// XML documents through the XML service library: the first byte picks the
// default mode or a template, the rest is the document.  Nothing may crash
// or loop, and no entity may reach outside the document.

#include <cstdint>
#include <string>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "platform/base/utf.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static const bool located = shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()) != 0;
    (void)located;
    static fuzz::ScratchFile file(".xml");
    file.write(data + 1, size - 1);
    std::u16string source = u"release 11;\ntable(column=(type=char(20) name=a dbname=\"a\") "
                            u"column=(type=number name=b dbname=\"b\") "
                            u"column=(type=date name=c dbname=\"c\"))\n";
    if (data[0] & 1)
        source += u"export.xml(template=(name=\"t\" xml=\"<d><r __vxband=~\"detail~\" id=~\"c~\">"
                  u"<a>a</a><x><b>b</b></x></r></d>\"))\nimport.xml(useTemplate=\"t\")\n";
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        __builtin_trap();
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    const RFImportArgs args{
        file.wide(), RF_IMPORT_FILE | RF_IMPORT_XML, (data[0] >> 1) & 3, 0, 1, 0, 1};
    const int32_t result = rfImportFile(r, &args);
    const int32_t rows = r->table->primary ? r->table->primary->Count() : 0;
    if (result < RF_IMPORT_XML_TEMPLATE || (result >= 0 && result != rows))
        __builtin_trap();
    rfDestroyReport(r);
    return 0;
}
