#pragma once
// Pictures: the record of a picture loaded from a file, an object-library
// entry or memory (Windows bitmaps, placeable Windows metafiles, enhanced
// metafiles, GIF with its animation frames, JPEG), the request that names
// it, and its two drawers, one for screens and memory DCs and one for
// printers.  A picture belongs to its caller until osFreePicture.

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"

struct MemContext;
struct MemSubPool;
struct OsMetafile;
struct OsEnhMetafile;

// OsPicture::flags and OsPictureRequest::flags.
inline constexpr uint32_t OS_PICTURE_TRANSPARENT = 0x80000000u;  // transparentColor is set
inline constexpr uint32_t OS_PICTURE_NATURAL_SIZE = 0x20000000u;
inline constexpr uint32_t OS_PICTURE_DROP_DIB = 0x10000000u;  // keep no DIB for printing
inline constexpr uint32_t OS_PICTURE_METAFILE = 0x08000000u;  // set by the loader
inline constexpr uint32_t OS_PICTURE_ALL_FRAMES = 0x04000000u;

// OsPicture::kind.
inline constexpr int16_t OS_PICTURE_BITMAP = 0;  // also GIF and JPEG once decoded
inline constexpr int16_t OS_PICTURE_WMF = 1;
inline constexpr int16_t OS_PICTURE_EMF = 8;

// The kinds of picture names (osPictureKind).
inline constexpr int OS_KIND_NONE = -1;
inline constexpr int OS_KIND_BMP = 0;
inline constexpr int OS_KIND_WMF = 1;
inline constexpr int OS_KIND_GIF = 6;
inline constexpr int OS_KIND_JPEG = 7;
inline constexpr int OS_KIND_EMF = 8;

// A block of a memory context, freed with its owner (a block without a
// context is borrowed and not freed).
struct OsBlock {
    OsBlock() = default;
    OsBlock(MemContext* context, void* block) : context_(context), block_(block) { }
    OsBlock(OsBlock&& other) noexcept;
    OsBlock& operator=(OsBlock&& other) noexcept;
    OsBlock(const OsBlock&) = delete;
    OsBlock& operator=(const OsBlock&) = delete;
    ~OsBlock() { reset(); }

    void* get() const { return block_; }
    template <class T>
    T* as() const
    {
        return static_cast<T*>(block_);
    }
    explicit operator bool() const { return block_ != nullptr; }
    // A block of someone else's (a bitmap's own pixels), not freed here.
    bool borrowed() const { return block_ && !context_; }
    void reset();

private:
    MemContext* context_ = nullptr;
    void* block_ = nullptr;
};

// A block of `size` bytes in the context (zero-filled unless the caller
// writes every byte), or an empty owner.
OsBlock osAllocBlock(MemContext* context, MemSubPool* owner, size_t size, bool zeroed = true);

// One image of an animation after the first.
struct OsPictureFrame {
    int32_t delay = 0;  // hundredths of a second
    int32_t left = 0, top = 0, width = 0, height = 0;
    OsBlock bits;    // DIB pixels
    OsBlock header;  // BITMAPINFO of the pixels
    vx::gdi::GdiObject<HBITMAP> bitmap;
    vx::gdi::GdiObject<HBITMAP> mask;  // monochrome: 1 where the frame is transparent
    vx::gdi::GdiObject<HPALETTE> palette;
    OsPictureFrame* next = nullptr;
};

struct OsPicture {
    MemContext* context = nullptr;
    MemSubPool* owner = nullptr;
    uint32_t flags = 0;
    COLORREF transparentColor = 0;
    int32_t drawWidth = 0, drawHeight = 0;  // drawing uses their low 16 bits
    int32_t reserved[2] = {0, 0};
    int32_t width = 0, height = 0;  // metafiles: their pixel size; enhanced metafiles 50 by 50
    OsBlock dibBits;                // kept for printing unless OS_PICTURE_DROP_DIB; a
                                    // true-colour JPEG's are the bitmap's own pixels
    OsBlock dibHeader;              // BITMAPINFO of dibBits
    vx::gdi::GdiObject<HBITMAP> bitmap;
    // The device form of the DIB that printers are given: made at the first
    // print and reused by every later one; when the DIB bits are a DIB
    // section's own pixels, that section once `bitmap` is another.
    vx::gdi::GdiObject<HBITMAP> dibBitmap;
    // The bitmap scaled to the draw size that transparent draws on screens
    // use: made at the first and reused (not for animations, whose bitmap
    // changes with the frame).
    vx::gdi::GdiObject<HBITMAP> drawCopy;
    vx::gdi::GdiObject<HPALETTE> palette;
    OsMetafile* metafile = nullptr;        // kind OS_PICTURE_WMF
    OsEnhMetafile* enhMetafile = nullptr;  // kind OS_PICTURE_EMF
    int16_t kind = OS_PICTURE_BITMAP;
    int32_t frameDelay = 0;  // of the first image, hundredths of a second
    int32_t loopCount = 0;   // 0: forever
    int32_t loopsDone = 0;
    vx::gdi::GdiObject<HBITMAP> canvasCopy;  // the first image, kept at the first animated draw
    OsPictureFrame* firstFrame = nullptr;
    OsPictureFrame* currentFrame = nullptr;  // none while the first image shows
};

// Maps a picture name to a path the host allows (at most 260 characters);
// a negative answer when it cannot.
class OsPictureResolver {
public:
    virtual int32_t resolvePicture(const WCHAR* name, WCHAR* path, uint32_t capacity) = 0;

protected:
    ~OsPictureResolver() = default;
};

// What to load and how.  A report that came from a page is untrusted: its
// pictures come only from its object libraries and from what the host's
// resolver maps their names to, never from a path of the report's own.
struct OsPictureRequest {
    MemContext* context = nullptr;
    MemSubPool* owner = nullptr;
    HDC dc = nullptr;
    const WCHAR* name = nullptr;
    const WCHAR* const* libraries = nullptr;  // null-terminated, or none
    const WCHAR* callerLibrary = nullptr;     // not used
    uint32_t flags = 0;
    COLORREF transparentColor = 0;
    void* libraryCache = nullptr;
    int32_t drawWidth = 0, drawHeight = 0;
    int32_t reserved[2] = {0, 0};
    OsPictureResolver* resolver = nullptr;
    bool untrusted = false;
};

// The kind of a picture name by its extension, or OS_KIND_NONE.
int osPictureKind(const WCHAR* name);

OsPicture* osLoadPicture(const OsPictureRequest* request);
OsPicture* osLoadPictureFromMemory(
    const OsPictureRequest* request, const BYTE* bytes, size_t length);
void osFreePicture(OsPicture* picture);

// A record in the context with the request's settings and nothing loaded.
OsPicture* osNewPicture(const OsPictureRequest* request);

// 1 for a bitmap, 0 for a metafile (played).
int osDrawPicture(OsPicture* picture, HDC dc, int x, int y);
int osPrintPicture(OsPicture* picture, HDC dc, int x, int y);

BOOL osIsAnimatedPicture(const OsPicture* picture);
BOOL osPictureFrameDelay(const OsPicture* picture, int32_t* milliseconds);
void osNextPictureFrame(OsPicture* picture);
void osDrawPictureFrame(OsPicture* picture, HWND window, int x, int y);

HPALETTE osCreateDibPalette(MemContext* context, MemSubPool* owner, const BITMAPINFO* header);
uint16_t osDibColorCount(const BITMAPINFOHEADER* header);
void osStretchBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);
void osStretchDib(
    HDC dc, int x, int y, int width, int height, const void* bits, const BITMAPINFO* header);
HBITMAP osScaleBitmap(HDC dc, HBITMAP bitmap, int width, int height);
HPALETTE osSelectPicturePalette(OsPicture* picture, HDC dc);
