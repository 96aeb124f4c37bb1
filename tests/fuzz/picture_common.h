#pragma once
// What the picture fuzz targets share: a memory context per input, a
// request for it, and a memory DC with a bitmap to draw into.

#include "engine/pictures/picture.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"

namespace fuzz {

class PictureScope {
public:
    PictureScope() : context_(memContextCreate(0)), dc_(CreateCompatibleDC(nullptr))
    {
        target_.reset(CreateBitmap(64, 64, 1, 32, nullptr));
        old_ = SelectObject(dc_, target_);
        request.context = context_;
        request.flags = OS_PICTURE_ALL_FRAMES;
        request.drawWidth = 48;
        request.drawHeight = 40;
    }
    ~PictureScope()
    {
        SelectObject(dc_, old_);
        memContextDestroy(context_);
    }
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;

    HDC dc() const { return dc_; }
    MemContext* context() const { return context_; }
    OsPicture* newPicture() { return osNewPicture(&request); }

    // Draws the picture (and each of its frames) so that its pixels are read.
    void draw(OsPicture* picture)
    {
        osDrawPicture(picture, dc_, 3, 5);
        osPrintPicture(picture, dc_, 0, 0);
        for (int i = 0; i < 4 && osIsAnimatedPicture(picture); ++i) {
            osNextPictureFrame(picture);
            osDrawPicture(picture, dc_, 0, 0);
        }
    }

    OsPictureRequest request;

private:
    MemContext* context_;
    vx::gdi::MemoryDc dc_;
    vx::gdi::GdiObject<HBITMAP> target_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace fuzz
