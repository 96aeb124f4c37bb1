// Animated pictures: the frames after the first image play in turn, each
// composed into the picture's bitmap at its place (through its mask where it
// has transparent pixels), for the loop count of the picture.

#include "engine/pictures/picture.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"

namespace {

// False while the first image shows, since currentFrame is then null.
bool lastFrame(const OsPicture* picture)
{
    return picture->currentFrame && !picture->currentFrame->next;
}

// A loopCount of 0 never finishes.
bool loopsFinished(const OsPicture* picture)
{
    return picture->loopCount > 0 && picture->loopsDone >= picture->loopCount;
}

// Keeps the sign of the low word: 0x00010064 gives 100 and 0x0000FFFF gives -1.
int low16(int32_t v) { return static_cast<int16_t>(v & 0xFFFF); }

}  // namespace

BOOL osIsAnimatedPicture(const OsPicture* picture)
{
    return picture && picture->firstFrame &&
        (picture->loopCount == 0 || picture->loopsDone != picture->loopCount);
}

BOOL osPictureFrameDelay(const OsPicture* picture, int32_t* milliseconds)
{
    if (!picture || !picture->firstFrame || loopsFinished(picture))
        return FALSE;
    const int32_t delay =
        picture->currentFrame ? picture->currentFrame->delay : picture->frameDelay;
    // Hundredths of a second become milliseconds: a delay of 7 gives 70. Callers that only want
    // the yes or no may pass null.
    if (milliseconds)
        *milliseconds = delay * 10;
    return TRUE;
}

void osNextPictureFrame(OsPicture* picture)
{
    if (!picture || !picture->firstFrame || loopsFinished(picture))
        return;
    // A loop counts as done when the last frame is about to be left. With two frames and loopCount
    // 2, the first departure sets loopsDone to 1 and returns to the first image; the second sets
    // it to 2 and stays on the last frame.
    if (picture->loopCount > 0 && lastFrame(picture)) {
        ++picture->loopsDone;
        if (loopsFinished(picture))
            return;  // the last frame stays
    }
    if (!picture->currentFrame)
        picture->currentFrame = picture->firstFrame;
    else
        picture->currentFrame = picture->currentFrame->next;  // after the last: the first image
}

void osDrawPictureFrame(OsPicture* picture, HWND window, int x, int y)
{
    if (!picture || !picture->bitmap || !window)
        return;
    const vx::gdi::WindowDc dc(GetDC(window));
    if (!dc)
        return;
    const OsPictureFrame* frame = picture->currentFrame;
    // A frame without a palette of its own uses the picture's.
    HPALETTE palette = frame && frame->palette ? frame->palette.get() : picture->palette.get();
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, TRUE) : nullptr;
    if (palette)
        RealizePalette(dc);
    {
        vx::gdi::MemoryDc canvas(CreateCompatibleDC(dc));
        // Frames are composed into the picture's own bitmap, so each builds on what earlier draws
        // left there.
        vx::gdi::Selection onCanvas(canvas, picture->bitmap);
        // The copy must be taken before any frame is composed, because the canvas is then
        // overwritten and the first image could not be brought back for the next loop.
        if (!picture->canvasCopy) {
            picture->canvasCopy.reset(CreateCompatibleBitmap(dc, picture->width, picture->height));
            vx::gdi::MemoryDc copy(CreateCompatibleDC(dc));
            vx::gdi::Selection onCopy(copy, picture->canvasCopy);
            BitBlt(copy, 0, 0, picture->width, picture->height, canvas, 0, 0, SRCCOPY);
        }
        RECT changed{0, 0, picture->width, picture->height};
        vx::gdi::MemoryDc source(CreateCompatibleDC(dc));
        if (frame && frame->bitmap) {
            changed = {
                frame->left, frame->top, frame->left + frame->width, frame->top + frame->height};
            if (frame->mask) {
                // A monochrome source takes the text colour for 0 bits and the background colour
                // for 1 bits. Transparent pixels thus become white, which AND leaves alone, and
                // the others black, which AND clears for the frame.
                SetBkColor(canvas, RGB(255, 255, 255));
                SetTextColor(canvas, RGB(0, 0, 0));
                vx::gdi::Selection onMask(source, frame->mask);
                BitBlt(canvas, frame->left, frame->top, frame->width, frame->height, source, 0, 0,
                    SRCAND);
            }
            // OR fills the cleared pixels; the transparent ones keep the canvas only where the
            // frame's bitmap is black.
            vx::gdi::Selection onFrame(source, frame->bitmap);
            BitBlt(canvas, frame->left, frame->top, frame->width, frame->height, source, 0, 0,
                frame->mask ? SRCPAINT : SRCCOPY);
        } else if (!frame) {
            // Back at the first image, the whole canvas is reset from the copy, wiping the
            // composed frames.
            vx::gdi::Selection onCopy(source, picture->canvasCopy);
            BitBlt(canvas, 0, 0, picture->width, picture->height, source, 0, 0, SRCCOPY);
        }
        // Only the changed rectangle goes to the window, scaled to the draw size.
        const int drawWidth = low16(picture->drawWidth), drawHeight = low16(picture->drawHeight);
        RECT target = changed;
        if (drawWidth != picture->width || drawHeight != picture->height) {
            // A zero size would otherwise divide by zero below.
            const int w = picture->width ? picture->width : 1,
                      h = picture->height ? picture->height : 1;
            // Edges are scaled rather than widths, so neighbouring rectangles still meet. For a
            // picture 200 wide drawn at 100, the edges 50 and 150 become 25 and 75.
            target = {changed.left * drawWidth / w, changed.top * drawHeight / h,
                changed.right * drawWidth / w, changed.bottom * drawHeight / h};
        }
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x + target.left, y + target.top, target.right - target.left,
            target.bottom - target.top, canvas, changed.left, changed.top,
            changed.right - changed.left, changed.bottom - changed.top, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
    }
    if (palette)
        SelectPalette(dc, oldPalette, TRUE);
}
