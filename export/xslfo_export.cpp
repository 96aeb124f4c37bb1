/*
 * Makes the XSL-FO text of a report in memory or saves it as a file. rfSaveAsXslFo takes its text
 * from rfGenerateXslFo, which runs the text render driver with a local renderer and appends the
 * result only after the run has ended. The save then fills a temporary file in the target's folder
 * and commits it to the target as the last step, so an earlier failure never reaches the target.
 * Reasons for a failure go to the report object's export error.
 */
#include "export/xslfo_export.h"

#include <cstring>
#include <fstream>
#include <new>
#include <optional>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "engine/layout/output_state_of.h"
#include "engine/model/report_object.h"
#include "export/temporary_file.h"
#include "export/xslfo_abs_position_renderer.h"
#include "platform/base/utf.h"
#include "platform/kernel/native_path.h"
#include "runtime/strings/str_buf.h"
#include "web/render/text_render_driver.h"

namespace {

constexpr int32_t kDone = 0;
constexpr int32_t kFailed = -1;
constexpr int32_t kNotRendered = -5;
constexpr const char* kFilePrefix = ".rfefo";
constexpr unsigned char kByteOrderMark[] = {0xFF, 0xFE};

// The processing styles that have no page output: 3 and 6, the composite
// and the rich-text styles.
constexpr int16_t kStylesWithoutPages[] = {3, RF_PROCESSING_COMPOSITE, 6, RF_PROCESSING_RICH_TEXT};

// A report without a table is also answered with false, so it gives kNotRendered like the excluded
// styles.
bool rendered(const RFReportRecord* report)
{
    for (const int16_t style : kStylesWithoutPages)
        if (report->processing == style)
            return false;
    return report->table != nullptr;
}

// The report marked as rendering XSL-FO for the scope.
class XslFoMark {
public:
    // Only the flag's own bit is remembered, so a mark set inside another one leaves the flag on
    // when it ends, and other mode bits changed during the run are kept.
    explicit XslFoMark(RFOutputState* output) : output_(output), had_(output->modes & RF_OUT_XSLFO)
    {
        output_->modes |= RF_OUT_XSLFO;
    }
    ~XslFoMark() { output_->modes = (output_->modes & ~RF_OUT_XSLFO) | had_; }
    XslFoMark(const XslFoMark&) = delete;
    XslFoMark& operator=(const XslFoMark&) = delete;

private:
    RFOutputState* output_;
    uint32_t had_;
};

// The builder's buffer freed on every path.
struct Builder {
    ShStrBuf text{};
    ~Builder() { shStrBufFree(&text); }
};

void fail(RFReportRecord* report, const std::u16string& why)
{
    if (report->object)
        report->object->SetExportError(why.c_str());
}

}  // namespace

// A -5 answer sets no export error; rfSaveAsXslFo words that one itself.
int32_t rfGenerateXslFo(RFReportRecord* report, std::u16string* text)
{
    if (!report || !text)
        return kFailed;
    if (!rendered(report))
        return kNotRendered;
    RFOutputState* output = rfOutputStateOf(report);
    if (!output) {
        fail(report, u"the XSL-FO document could not be made: no memory is left");
        return kFailed;
    }
    try {
        // Declared outside the inner block so that the text outlives the renderer and the mark:
        // the mode flag is back to its old state before the text is copied.
        Builder out;
        {
            const XslFoMark mark(output);
            RFXSLFOAbsPositionRenderer renderer;
            RFTextRenderDriver(&renderer, report).run(&out.text, 0);
        }
        if (out.text.length)
            text->append(out.text.buffer, out.text.length);
        return kDone;
    } catch (const std::bad_alloc&) {
    } catch (int) {
        // The text builder's own failure.
    }
    fail(report, u"the XSL-FO document could not be made: no memory is left");
    return kFailed;
}

bool rfWriteXslFoFile(const std::string& path, std::u16string_view text, bool byteOrderMark)
{
    std::string bytes;
    if (byteOrderMark)
        bytes.assign(reinterpret_cast<const char*>(kByteOrderMark), sizeof kByteOrderMark);
    bytes.reserve(bytes.size() + text.size() * 2);
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    // A failed open leaves the stream in a failed state and the write then does nothing, so the
    // single test at the end covers opening, writing and closing.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes; testing the stream before it would miss a failure there.
    out.close();
    return static_cast<bool>(out);
}

int32_t rfSaveAsXslFo(RFReportRecord* report, const WCHAR* path)
{
    if (!report || !path)
        return kFailed;
    std::u16string text;
    const int32_t made = rfGenerateXslFo(report, &text);
    if (made == kNotRendered) {
        fail(report, u"the report's processing style has no XSL-FO document");
        return kFailed;
    }
    if (made != kDone)
        return kFailed;
    if (text.empty()) {
        fail(report, u"the report gave no XSL-FO document");
        return kFailed;
    }
    const std::optional<std::string> target = nativePath(path);
    if (!target) {
        fail(report, u"the XSL-FO file's path cannot be used");
        return kFailed;
    }
    RFTemporaryFile file(rfFolderOf(*target), kFilePrefix);
    if (!file.made()) {
        fail(report, u"no new file can be made in the folder of " + std::u16string(path));
        return kFailed;
    }
    if (!rfWriteXslFoFile(file.path(), text, true)) {
        fail(report, u"the XSL-FO file could not be written whole");
        return kFailed;
    }
    // The answer is 0 for success, otherwise an error number that strerror can word.
    if (const int failure = file.commitTo(*target)) {
        fail(report,
            u"the XSL-FO file cannot replace " + std::u16string(path) + u": " +
                utf8ToUtf16(std::strerror(failure)));
        return kFailed;
    }
    return rfRowCount(report);
}
