#pragma once
// The drawing of pictures as the painter asks for it: loading a picture
// named by a control, drawing it on a screen or memory device context or on
// a printer, its animation frames, the icons of tree nodes and the bitmap
// helpers of buttons and the row focus indicator.  The pictures subsystem
// (engine/pictures) installs the service; until it does, the painter draws
// no picture and everything else as usual.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct OsPicture;
struct RFReportRecord;

// Flags of a load request.
inline constexpr uint32_t RF_PICTURE_TRANSPARENT = 0x80000000u;  // `transparent` is set
inline constexpr uint32_t RF_PICTURE_ALL_FRAMES = 0x04000000u;   // every GIF frame

// What the painter asks to load: a picture named by a control, sized to
// the control, with the report's libraries and host resolving the name.
struct RFPictureRequest {
    RFReportRecord* report;
    HDC dc;
    const WCHAR* name;
    uint32_t flags;
    COLORREF transparent;
    int32_t width;
    int32_t height;
    int32_t page;      // the page of a multi-page picture
    int32_t rotation;  // degrees
};

class RFPictureDrawing {
public:
    virtual ~RFPictureDrawing() = default;

    // The picture, or null when it cannot be had.
    virtual OsPicture* Load(const RFPictureRequest& request) = 0;
    virtual void Free(OsPicture* picture) = 0;
    // At (x, y) at the size it was loaded for: on a screen or memory DC,
    // and on a printer from the kept device-independent bits.
    virtual void Draw(OsPicture* picture, HDC dc, int32_t x, int32_t y) = 0;
    virtual void Print(OsPicture* picture, HDC dc, int32_t x, int32_t y) = 0;
    virtual bool IsAnimated(OsPicture* picture) = 0;
    // Milliseconds until the picture's next frame.
    virtual int32_t FrameDelay(OsPicture* picture) = 0;
    virtual void NextFrame(OsPicture* picture) = 0;
    // Composes the current frame on the window at (x, y).
    virtual void DrawFrame(OsPicture* picture, HWND window, int32_t x, int32_t y) = 0;
    // An icon named by a report (its libraries first, then as a file) at
    // the size; null when there is none.  The caller destroys it.
    virtual HICON LoadIcon(
        RFReportRecord* report, const WCHAR* name, int32_t width, int32_t height) = 0;
    // Draws a bitmap at (x, y) with the colour left transparent.
    virtual void DrawTransparentBitmap(
        HDC dc, HBITMAP bitmap, int32_t x, int32_t y, COLORREF transparent) = 0;
    // Draws a bitmap stretched to the rectangle.
    virtual void StretchBitmap(
        HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // A new bitmap of the size made from `bitmap`; null when it cannot be made.
    virtual HBITMAP ScaleBitmap(HDC dc, HBITMAP bitmap, int32_t width, int32_t height) = 0;
    // Draws the area grayed, as a disabled button's picture.
    virtual void GrayOutArea(HDC dc, const RECT* area) = 0;
};

// The installed service (the caller keeps it alive); null uninstalls.
void rfSetPictureDrawing(RFPictureDrawing* service);
// Null when no pictures subsystem installed one.
RFPictureDrawing* rfPictureDrawing();
