// Metafile export: the report painted whole on an enhanced-metafile DC, the
// view put back afterwards, and the picture written as an enhanced metafile
// or, with the placeable header, as a Windows metafile.  A report without a
// window is painted through a hidden report window of a copy of it.

#include "export/metafile_export.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/api/report_requests.h"
#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/report_file_memory.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "engine/paint/painter.h"
#include "engine/window/report_window.h"
#include "engine/window/window_utilities.h"
#include "export/save_as_request.h"
#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// The picture is this much wider than the report.
constexpr int32_t kPictureMargin = 8;
// The largest side of a picture, in pixels.
constexpr int32_t kLargestSide = 32767;
constexpr int32_t kPlaceableWords = 10;
constexpr const char* kTemporaryPrefix = ".reportflow";
constexpr size_t kCompileErrorSize = 256;

// What painting the whole report changes, kept to be put back.
struct ViewState {
    int32_t vScroll;
    int32_t hScroll[2];
    int32_t firstVisible;
    int32_t lastVisible;
    uint32_t preview;
    int16_t printScale;
    int32_t clientWidth;
    int32_t clientHeight;
    int16_t originX;
    int16_t originY;
    int32_t pageOffsetX;
    int32_t pageOffsetY;
};

ViewState saveView(const RFReportRecord* r, const RFOutputState* output)
{
    return {r->vScrollPosition, {r->hScrollPosition[0], r->hScrollPosition[1]},
        output->firstVisibleRow, output->lastVisibleRow, r->stateA & RF_A_PRINT_PREVIEW,
        r->printScale, output->clientWidth, output->clientHeight, output->originX, output->originY,
        output->pageOffsetX, output->pageOffsetY};
}

// The attribute caches and drawing objects go stale when the output device
// changes.
void dropCaches(RFReportRecord* r)
{
    rfFreeGdiCache(r, 0);
    rfInvalidateAttributeCaches(r);
}

void restoreView(RFReportRecord* r, RFOutputState* output, const ViewState& v, HWND window)
{
    r->stateB &= ~RF_B_METAFILE_OUTPUT;
    dropCaches(r);
    r->vScrollPosition = v.vScroll;
    r->hScrollPosition[0] = v.hScroll[0];
    r->hScrollPosition[1] = v.hScroll[1];
    r->stateA = (r->stateA & ~RF_A_PRINT_PREVIEW) | v.preview;
    r->printScale = v.printScale;
    output->originX = v.originX;
    output->originY = v.originY;
    output->pageOffsetX = v.pageOffsetX;
    output->pageOffsetY = v.pageOffsetY;
    RFRegion regions(r);
    regions.LayoutBands(v.clientWidth, v.clientHeight);
    regions.BuildRegions();
    rfRelayoutReport(r);
    output->firstVisibleRow = v.firstVisible;
    output->lastVisibleRow = v.lastVisible;
    rfComputeVisibleRows(r);
    rfAggrRecalcPage(r);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

int32_t bandPixels(const RFReportRecord* r, const RFBandRecord* band)
{
    if (!band)
        return 0;
    return rfUnitsToPixelsY(
        rfReportUnitScale(r), band->autosize ? band->currentHeight : band->height);
}

// The height of the whole report: the laid-out rows (the layout's total,
// group trailers and the summary band included) with the header bands,
// one pixel apart, and the footer.
int32_t reportHeight(RFReportRecord* r, HDC screen)
{
    int32_t graph = 0;
    if (rfFindObject(r, &graph, rfFillsWindowHeight, RF_GOB_GRAPH))
        return graph;
    const int32_t rows = rfLayoutReport(r, screen, 1);
    int32_t height = std::max(rows, rfOutputStateOf(r)->totalHeight);
    for (const RFBandRecord* h = r->header; h; h = h->next)
        height += bandPixels(r, h) + 1;
    return height + bandPixels(r, r->footer);
}

// The report of the request in a hidden report window: its own window, or
// a window made for a copy of a window-less report (the window owns the
// copy and goes at the end of the scope).
class WindowOfReport {
public:
    explicit WindowOfReport(RFReportRecord* report)
    {
        if (report->window && rfReportOfWindow(report->window) == report) {
            window_ = report->window;
            return;
        }
        RFReportRecord* copy = CopyOf(report);
        if (!copy)
            return;
        made_ = rfCreateWindow(nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, copy);
        if (!made_) {
            rfDestroyReport(copy);
            return;
        }
        copy->stateB |= RF_B_METAFILE_OUTPUT;
        if (rfLoadDataFromStorage(storage_, copy, true) != RF_FILE_OK) {
            DestroyWindow(made_);
            made_ = nullptr;
            return;
        }
        copy->stateB &= ~RF_B_METAFILE_OUTPUT;
        window_ = made_;
    }
    ~WindowOfReport()
    {
        if (made_)
            DestroyWindow(made_);
    }
    WindowOfReport(const WindowOfReport&) = delete;
    WindowOfReport& operator=(const WindowOfReport&) = delete;

    HWND window() const { return window_; }

private:
    // The report compiled from its source and built again from the image
    // of it with its rows; the rows stay in storage_ until loaded.
    RFReportRecord* CopyOf(RFReportRecord* source)
    {
        WCHAR* syntax = Get_Describe(source, u"reportflow.syntax");
        WCHAR error[kCompileErrorSize] = {};
        RFReportRecord* compiled = syntax
            ? rfCompile(syntax, error, source->host, source->trusted ? RF_COMPILE_TRUSTED : 0)
            : nullptr;
        if (syntax)
            memFree(source->context, syntax);
        if (!compiled)
            return nullptr;
        uint8_t* bytes = nullptr;
        int32_t saved = 0;
        const int32_t length = source->object->SaveRfrToMemory(&bytes, &saved);
        RFReportRecord* copy = nullptr;
        if (length > 0)
            rfLoadRfrFromMemory(
                compiled, bytes, length, source->host, source->trusted != 0, &storage_, &copy);
        if (bytes)
            memFree(source->context, bytes);
        rfDestroyReport(compiled);
        if (!copy)
            return nullptr;
        copy->printFlags = source->printFlags;
        copy->printScale = source->printScale;
        copy->vScrollPosition = source->vScrollPosition;
        return copy;
    }

    HWND window_ = nullptr;
    HWND made_ = nullptr;
    IStorage* storage_ = nullptr;  // the copy's: it keeps and releases it
};

// The bytes to write for the request's type, empty when the picture cannot
// be made.
std::vector<BYTE> pictureBytes(HWND window, int32_t type)
{
    const vx::gdi::EnhMetafileOwner picture(rfRenderWindowEnhMetafile(window, 0, 0));
    std::vector<BYTE> bytes;
    if (!picture)
        return bytes;
    if (type == RF_SAVE_AS_EMF) {
        bytes.resize(GetEnhMetaFileBits(picture, 0, nullptr));
        GetEnhMetaFileBits(picture, static_cast<UINT>(bytes.size()), bytes.data());
        return bytes;
    }
    ENHMETAHEADER header{};
    if (!GetEnhMetaFileHeader(picture, sizeof header, &header))
        return bytes;
    const vx::gdi::ScreenDc screen(GetDC(window));
    const UINT size = GetWinMetaFileBits(picture, 0, nullptr, MM_ANISOTROPIC, screen);
    if (size == 0)
        return bytes;
    const std::array<BYTE, kRFPlaceableHeaderSize> placeable = rfPlaceableHeader(header.rclFrame);
    bytes.assign(placeable.begin(), placeable.end());
    bytes.resize(placeable.size() + size);
    if (GetWinMetaFileBits(
            picture, size, bytes.data() + placeable.size(), MM_ANISOTROPIC, screen) != size)
        bytes.clear();
    return bytes;
}

}  // namespace

std::array<BYTE, kRFPlaceableHeaderSize> rfPlaceableHeader(const RECTL& frame)
{
    auto side = [](int64_t v) {
        return static_cast<uint16_t>(v < 0 || v > kLargestSide ? kLargestSide : v);
    };
    const uint16_t words[kPlaceableWords] = {static_cast<uint16_t>(kRFPlaceableKey & 0xFFFF),
        static_cast<uint16_t>(kRFPlaceableKey >> 16), 0, 0, 0,
        side(int64_t{frame.right} - frame.left), side(int64_t{frame.bottom} - frame.top),
        static_cast<uint16_t>(kRFPlaceableUnitsPerInch), 0, 0};
    std::array<BYTE, kRFPlaceableHeaderSize> out{};
    uint16_t checksum = 0;
    for (int k = 0; k < kPlaceableWords; ++k) {
        out[2 * k] = static_cast<BYTE>(words[k]);
        out[2 * k + 1] = static_cast<BYTE>(words[k] >> 8);
        checksum ^= words[k];
    }
    out[2 * kPlaceableWords] = static_cast<BYTE>(checksum);
    out[2 * kPlaceableWords + 1] = static_cast<BYTE>(checksum >> 8);
    return out;
}

int32_t rfFillsWindowHeight(RFReportRecord* report, RFObjectRecord* control, void* height)
{
    if (!report || !report->object || !control || !(control->flags & RF_GOB_SIZETODISPLAY))
        return 0;
    RECT rect{};
    report->object->GobRect(control, &rect, 0);
    *static_cast<int32_t*>(height) = rect.bottom - rect.top;
    return 1;
}

HENHMETAFILE rfRenderWindowEnhMetafile(HWND window, int32_t width, int32_t height)
{
    RFReportRecord* r = window && IsWindow(window) ? rfReportOfWindow(window) : nullptr;
    RFOutputState* output = r && r->object ? rfOutputStateOf(r) : nullptr;
    if (!output)
        return nullptr;
    const ViewState saved = saveView(r, output);
    r->stateB |= RF_B_METAFILE_OUTPUT;
    dropCaches(r);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, kRFMetafileDescription);
    const vx::gdi::ScreenDc screen(GetDC(nullptr));
    bool fits = false;
    if (dc && screen) {
        // Every row shows, from the top.
        r->vScrollPosition = 0;
        r->hScrollPosition[0] = r->hScrollPosition[1] = 0;
        r->stateA &= ~RF_A_PRINT_PREVIEW;
        output->pageOffsetX = output->pageOffsetY = 0;
        output->originX = output->originY = 0;
        const bool given = width > 0 && height > 0;
        const int32_t pictureHeight = given ? height : reportHeight(r, screen);
        rfComputeReportWidth(r);
        const int32_t pictureWidth =
            given ? width : rfUnitsToPixelsX(rfReportUnitScale(r), r->designWidth) + kPictureMargin;
        fits = std::max(pictureWidth, pictureHeight) <= kLargestSide && pictureHeight > 0;
        if (fits) {
            RFRegion regions(r);
            regions.LayoutBands(pictureWidth, pictureHeight);
            regions.BuildRegions();
            rfLayoutReport(r, screen, 0);
            rfComputeVisibleRows(r);
            const int32_t rows = rfRowCount(r);
            output->firstVisibleRow = rows > 0 ? 0 : -1;
            output->lastVisibleRow = rows - 1;
            rfAggrRecalcPage(r);
            const vx::gdi::GdiObject<HRGN> all(CreateRectRgn(0, 0, INT_MAX, INT_MAX));
            SelectClipRgn(dc, all);
            RFPaintContext context = rfPaintContextFor(dc);
            context.referenceDC = screen;
            rfPaintReport(r->object, &context);
            SelectClipRgn(dc, nullptr);
        }
    }
    restoreView(r, output, saved, window);
    vx::gdi::EnhMetafileOwner picture(dc ? CloseEnhMetaFile(dc) : nullptr);
    return fits ? picture.release() : nullptr;
}

int32_t rfSaveAsMetafile(RFSaveAsRequest* request)
{
    RFReportRecord* report = request ? request->report() : nullptr;
    if (!report || !report->object)
        return RF_SAVE_AS_FAILED;
    // A report that prints nested reports is drawn at full scale.
    if (report->stateB & RF_B_HAS_NESTED)
        report->printScale = 0;
    std::vector<BYTE> bytes;
    {
        const WindowOfReport shown(report);
        if (shown.window())
            bytes = pictureBytes(shown.window(), request->type());
    }
    if (bytes.empty())
        return RF_SAVE_AS_FAILED;
    // The file is replaced only once the whole picture is written.
    const VxBytes piece{bytes.data(), bytes.size()};
    if (vxReplaceFile(utf16ToUtf8(request->path()), kTemporaryPrefix, &piece, 1) != 0)
        return RF_SAVE_AS_FAILED;
    return rfRowCount(report);
}
