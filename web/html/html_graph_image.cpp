/*
 * Turns a graph control into a picture a page can link to. rfHtmlGraphImage builds the graph,
 * paints it into a bitmap and passes that to the installed service, which returns the URL. The
 * service and its folder are process-wide state, set through the two setters, and an empty URL is
 * the answer to a failure at any step.
 */
#include "web/html/html_graph_image.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/graph_gob.h"
#include "engine/paint/graph_rows.h"
#include "graph/graph_build.h"
#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "web/html/html_renderer.h"

namespace {

RFHTMLImageService g_service = nullptr;
std::string g_folder;
// The largest side of a graph picture, in pixels.
constexpr int32_t kLargestSide = 4096;
constexpr const char* kPicturePrefix = ".rfgraph";

// A part of a file name: letters, digits and "_" kept, anything else "_".
std::string fileNamePart(const std::u16string& text)
{
    std::string part;
    for (char16_t c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
            (c >= u'0' && c <= u'9') || c == u'_';
        part += plain ? static_cast<char>(c) : '_';
    }
    return part.empty() ? std::string("graph") : part;
}

// The name is made of the cleaned parts and the row: object "sales 1", control "gr.a" and row 5
// give "sales_1_gr_a_5.png". A negative row counts as 0, and the same three parts replace the
// earlier picture.
bool writeToFolder(HBITMAP bitmap, const std::u16string& objectName, const std::u16string& control,
    int32_t row, std::u16string& url)
{
    if (g_folder.empty())
        return false;
    const std::string name = fileNamePart(objectName) + "_" + fileNamePart(control) + "_" +
        std::to_string(row < 0 ? 0 : row) + ".png";
    // The picture replaces an earlier one only once it is written whole.
    const std::string written = vxNewPrivateFile(g_folder, kPicturePrefix);
    if (written.empty())
        return false;
    // The commit is tried only after a complete write; if either fails, the private file is
    // removed so that none stays behind in the folder.
    if (!WriteBitmapPng(bitmap, written.c_str()) ||
        vxCommitFile(written, g_folder + "/" + name) != 0) {
        std::remove(written.c_str());
        return false;
    }
    url = utf8ToUtf16(name);
    return true;
}

}  // namespace

void rfSetHTMLImageService(RFHTMLImageService service) { g_service = service; }

void rfSetHTMLImageFolder(const std::string& folder)
{
    g_folder = folder;
    // An empty folder also removes a service that the host installed through
    // rfSetHTMLImageService.
    g_service = folder.empty() ? nullptr : writeToFolder;
}

std::u16string rfHtmlGraphImage(RFHTMLRenderer& renderer, RFObjectRecord* control, RFRenderCell&)
{
    if (!g_service)
        return {};
    RFReportRecord* report = renderer.reportRecord();
    auto* graph = rfGobRecordAs<RFGraphRecord>(control);
    const int32_t row = renderer.currentRow();
    // Each side is held between 1 and 4096, so a zero or negative size still gives a bitmap and a
    // huge one cannot exhaust memory.
    const int32_t width = std::clamp(rfCellPixels(report, graph->width, row), 1, kLargestSide);
    const int32_t height = std::clamp(rfCellPixels(report, graph->height, row), 1, kLargestSide);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    vx::gdi::MemoryDc memory(CreateCompatibleDC(screen.get()));
    // Made compatible with the screen, not with the memory context: a new memory context holds a
    // monochrome bitmap, and the picture would lose its colours.
    vx::gdi::GdiObject<HBITMAP> picture(CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !picture)
        return {};
    // The graph of the report's rows by the control's range, as the report
    // window shows it; the control's cache keeps it.
    BGRGraph* g = rfBuildGraphData(report, control, row, width, height, memory.get());
    if (!g)
        return {};
    {
        // The selection ends with this block, before the service reads the bitmap, since GDI calls
        // such as GetDIBits need a bitmap that is not selected into a context.
        vx::gdi::Selection selected(memory.get(), picture.get());
        bgrPaint(g, memory.get(), 0, 0, width, height);
    }
    std::u16string url;
    const std::u16string name = control->name ? control->name : u"graph";
    if (!g_service(picture.get(), renderer.args().objectName, name, row, url))
        return {};
    return url;
}
