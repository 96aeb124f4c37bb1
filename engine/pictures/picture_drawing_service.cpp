/*
 * Turns the painter's picture requests into calls of the osXxx picture functions.
 * rfRegisterPictureDrawing hands one static service object to the painter; from then on Load
 * builds an OsPictureRequest out of the report and the painter's request, and the picture it
 * returns is what the draw, print, frame and free calls take. The host's resolver is the state
 * shared between calls: rfSetPictureResolver stores it and each Load reads it afresh, so a change
 * counts for later loads.
 */
#include "engine/pictures/picture_drawing_service.h"

#include <atomic>

#include "engine/base/report_record.h"
#include "engine/paint/picture_drawing.h"
#include "engine/pictures/gray_out_area.h"
#include "engine/pictures/icon_loader.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/transparent_bitmap.h"

namespace {

// Atomic, so that one thread may set the resolver while another loads a picture; the object it
// points to is neither owned nor guarded here.
std::atomic<OsPictureResolver*> g_resolver{nullptr};

// The report's libraries as the loaders take them: null without any.  The
// report's table of open libraries serves as the library cache only for a
// list of one library, the one list that cache reads.
const WCHAR* const* librariesOf(const RFReportRecord* report)
{
    return report->libraryList && report->libraryList[0] ? report->libraryList : nullptr;
}

class PictureDrawing final : public RFPictureDrawing {
public:
    OsPicture* Load(const RFPictureRequest& r) override
    {
        // Checked before the request is built, because the context, libraries and trust below are
        // read from the report.
        if (!r.report || !r.name || !r.name[0])
            return nullptr;
        OsPictureRequest request;
        request.context = r.report->context;
        request.dc = r.dc;
        request.name = r.name;
        request.libraries = librariesOf(r.report);
        // With one library the report record itself travels as the untyped cache pointer; with
        // two, for example, null goes instead.
        request.libraryCache = r.report->libraryCount == 1 ? r.report : nullptr;
        // The painter's flags and the loader's are separate sets, so each bit is translated by
        // itself and other painter flags are dropped here.
        request.flags = (r.flags & RF_PICTURE_ALL_FRAMES ? OS_PICTURE_ALL_FRAMES : 0) |
            (r.flags & RF_PICTURE_TRANSPARENT ? OS_PICTURE_TRANSPARENT : 0);
        request.transparentColor = r.transparent;
        request.drawWidth = r.width;
        request.drawHeight = r.height;
        request.reserved[0] = r.page;
        request.reserved[1] = r.rotation;
        request.resolver = g_resolver.load();
        // osLoadPicture hands this on as its libraries-only switch for the name as given.
        request.untrusted = !r.report->trusted;
        return osLoadPicture(&request);
    }
    void Free(OsPicture* picture) override { osFreePicture(picture); }
    void Draw(OsPicture* picture, HDC dc, int32_t x, int32_t y) override
    {
        osDrawPicture(picture, dc, x, y);
    }
    void Print(OsPicture* picture, HDC dc, int32_t x, int32_t y) override
    {
        osPrintPicture(picture, dc, x, y);
    }
    bool IsAnimated(OsPicture* picture) override { return osIsAnimatedPicture(picture); }
    int32_t FrameDelay(OsPicture* picture) override
    {
        // The value is used only when the call reports success, so a picture without a delay
        // answers 0.
        int32_t milliseconds = 0;
        return osPictureFrameDelay(picture, &milliseconds) ? milliseconds : 0;
    }
    void NextFrame(OsPicture* picture) override { osNextPictureFrame(picture); }
    void DrawFrame(OsPicture* picture, HWND window, int32_t x, int32_t y) override
    {
        osDrawPictureFrame(picture, window, x, y);
    }
    HICON LoadIcon(
        RFReportRecord* report, const WCHAR* name, int32_t width, int32_t height) override
    {
        if (!report || !name || !name[0])
            return nullptr;
        // Trust is turned round for the last argument: 1 for a report that is not trusted. Unlike
        // in Load, the resolver is not passed.
        return osLoadIconOfSize(report->context, nullptr, nullptr, name, 0, librariesOf(report),
            width, height, report->trusted ? 0 : 1);
    }
    void DrawTransparentBitmap(
        HDC dc, HBITMAP bitmap, int32_t x, int32_t y, COLORREF transparent) override
    {
        osDrawTransparentBitmap(dc, bitmap, x, y, transparent);
    }
    void StretchBitmap(
        HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        osStretchBitmap(dc, bitmap, x, y, width, height);
    }
    HBITMAP ScaleBitmap(HDC dc, HBITMAP bitmap, int32_t width, int32_t height) override
    {
        return osScaleBitmap(dc, bitmap, width, height);
    }
    void GrayOutArea(HDC dc, const RECT* area) override
    {
        if (area)
            osGrayOutArea(nullptr, nullptr, dc, area->left, area->top, area->right, area->bottom);
    }
};

}  // namespace

void rfRegisterPictureDrawing()
{
    // Built on the first call and kept until the program ends, so the painter's pointer stays
    // valid; a second call installs the same object again.
    static PictureDrawing service;
    rfSetPictureDrawing(&service);
}

void rfSetPictureResolver(OsPictureResolver* resolver) { g_resolver.store(resolver); }

OsPictureResolver* rfPictureResolver() { return g_resolver.load(); }
