// The XSL-FO writer's text escaping over a value of a stranger's report:
// the input is the text.  Whatever it holds, the written text is XML
// character data (no "<" or ">", every "&" begins an entity the writer
// writes, only characters XML can hold), so no value can become markup or
// a page element.

#include <array>
#include <cstdlib>
#include <string_view>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "export/xslfo_writer.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr std::array<std::u16string_view, 7> kEntities = {
    u"&amp;", u"&lt;", u"&gt;", u"&quot;", u"&#160;", u"&#x20AC;", u"&#x00A5;"};

bool xmlUnit(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xFFFD && c != 0xFFFE);
}

// One report for every input, destroyed when the process ends.
RFReportRecord* report()
{
    static const struct Held {
        RFReportRecord* report = rfCompile(u"release 11;\r\nreportflow(units=0)\r\n"
                                           u"table(column=(type=char(10) name=a dbname=\"a\"))\r\n",
            nullptr, nullptr, RF_COMPILE_TRUSTED);
        ~Held() { rfDestroyReport(report); }
    } held;
    return held.report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RFReportRecord* r = report();
    if (!r)
        std::abort();
    const std::u16string text = fuzz::terminatedText(data, size);
    RFXSLFO writer(r, false);
    writer.beginBody();
    ShStrBuf out{};
    writer.writeEscapedText(text.c_str(), 0, RF_XSLFO_BREAK_NONE);
    writer.writeDocumentEnd(&out);
    std::u16string_view written(out.buffer ? out.buffer : u"", out.length);
    const std::u16string_view start = u"<fo:flow flow-name=\"xsl-region-body\">\r\n";
    const size_t from = written.find(start);
    const size_t to = written.rfind(u"</fo:flow>");
    if (from == std::u16string_view::npos || to == std::u16string_view::npos || to < from)
        std::abort();
    std::u16string_view body = written.substr(from + start.size(), to - from - start.size());
    // A text that left nothing gives the flow its empty block.
    if (body == u"<fo:block/>\r\n")
        body = {};
    for (size_t i = 0; i < body.size(); ++i) {
        const char16_t c = body[i];
        if (c == u'<' || c == u'>' || c == u'\r')
            std::abort();
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= body.size() || body[i + 1] < 0xDC00 || body[i + 1] > 0xDFFF)
                std::abort();
            ++i;
            continue;
        }
        if ((c >= 0xDC00 && c <= 0xDFFF) || !xmlUnit(c))
            std::abort();
        if (c == u'&') {
            bool known = false;
            for (const std::u16string_view entity : kEntities)
                known = known || body.substr(i).starts_with(entity);
            if (!known)
                std::abort();
        }
    }
    shStrBufFree(&out);
    return 0;
}
