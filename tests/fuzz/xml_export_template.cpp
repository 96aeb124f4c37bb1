// Export templates from outside: the bytes after the first are the
// template of a report's XML export, the first picks the metadata (none,
// an XML Schema, a DTD; inline or beside) of the document text, which is
// made with the schema text and the DTD text.  Nothing may crash or loop.

#include <cstdint>
#include <string>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "export/xml_export_entry.h"
#include "export/xml_report_templates.h"
#include "platform/base/utf.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr size_t kMostInput = 1 << 16;
constexpr int32_t kKinds = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMostInput)
        return 0;
    static const bool located = shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()) != 0;
    (void)located;
    const int32_t metadata = data[0] % kKinds;
    const int32_t beside = (data[0] / kKinds) & 1;
    const std::u16string source =
        u"release 11;\ntable(column=(type=char(20) name=a dbname=\"a\") "
        u"column=(type=number name=b dbname=\"b\") column=(type=date name=c dbname=\"c\"))\n"
        u"column(band=detail id=1 x=\"1\" y=\"1\" width=\"10\" height=\"10\" name=a)\n"
        u"group(level=1 by=(\"a\") header.height=4 trailer.height=4)\n"
        u"data(\"x\", 1.5, 2001-03-05, \"y\", 2, 2002-12-31)\n"
        u"export.xml(usetemplate=\"t\" metadatatype=" +
        std::u16string(1, static_cast<char16_t>(u'0' + metadata)) + u" savemetadata=" +
        std::u16string(1, static_cast<char16_t>(u'0' + beside)) +
        u" template=(name=\"t\" xml=\"<t/>\"))\n";
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        __builtin_trap();
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    CRF_ExportDataXMLTemplateList* list = rfXMLExportTemplateList(r);
    if (!list || !list->FirstTemplate())
        __builtin_trap();
    IShString* xml = nullptr;
    if (shStringCreate(fuzz::wideText(data + 1, size - 1).c_str(), &xml) == S_OK) {
        list->FirstTemplate()->put_XML(xml);
        xml->Release();
    }
    for (int32_t kind = 0; kind < kKinds; ++kind) {
        std::u16string text;
        rfGenerateXMLText(r, kind, &text);
    }
    rfDestroyReport(r);
    return 0;
}
