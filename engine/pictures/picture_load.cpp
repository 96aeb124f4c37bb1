// Loading a picture: the kind follows from the name's extension; every name
// that no reader of its kind loaded is tried as a Windows bitmap.  Untrusted
// requests read no file of their own naming: only what the host's resolver
// maps the name to.

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "engine/pictures/bmp_reader.h"
#include "engine/pictures/gif_decoder.h"
#include "engine/pictures/jpeg_decoder.h"
#include "engine/pictures/metafile_picture.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/picture_data.h"
#include "engine/pictures/picture_library.h"
#include "platform/base/ascii_case.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/wide_text.h"

// The source is emptied as its pointers are taken, so only one of the two objects ever frees the
// block.
OsBlock::OsBlock(OsBlock&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)), block_(std::exchange(other.block_, nullptr))
{
}

OsBlock& OsBlock::operator=(OsBlock&& other) noexcept
{
    if (this != &other) {
        // The old block goes back before the new one is taken over. Without the test for
        // self-assignment this would free the very block that is to be kept.
        reset();
        context_ = std::exchange(other.context_, nullptr);
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

void OsBlock::reset()
{
    // A block held without a context is only let go, since there is no context to free it with.
    // The context stays set; just the block pointer is cleared.
    if (block_ && context_)
        memFree(context_, block_);
    block_ = nullptr;
}

OsBlock osAllocBlock(MemContext* context, MemSubPool* owner, size_t size, bool zeroed)
{
    // A size of 0 asks for one byte, so an empty request still gets a block of its own and null is
    // left to mean failure.
    void* block = memAlloc(context, size ? size : 1, owner);
    if (!block)
        return {};
    if (zeroed)
        std::memset(block, 0, size ? size : 1);
    return {context, block};
}

namespace {

constexpr size_t kNameChars = 259;

// The name as it is looked up: at most 259 characters, trailing blanks
// trimmed; empty when it is empty or starts with a blank.
std::u16string lookupName(const WCHAR* name)
{
    WCHAR copy[kNameChars + 1] = {};
    osWcsNCopy(copy, name, kNameChars);
    // Written by hand so that a name of 259 characters or more is surely terminated. Trimming
    // follows the cut, so blanks that the cut leaves at the end go too.
    copy[kNameChars] = 0;
    osStrTrimRight(copy);
    if (copy[0] == u' ')
        return {};
    return copy;
}

// The test for libraries-only requests: "LOGO.BMP" passes, while "logo.rle", which osPictureKind
// also counts as a bitmap, does not.
bool endsWithBmp(const std::u16string& name)
{
    // Must come before the subtraction below: for a name of 3 characters size() - 4 would wrap to
    // a huge value and substr would throw.
    if (name.size() < 4)
        return false;
    std::u16string ext = name.substr(name.size() - 4);
    for (char16_t& c : ext)
        c = vx::asciiLower(c);
    return ext == u".bmp";
}

// The data of the name: its library entry, else (when files may be read)
// the file.
OsPictureData readData(OsPicture* picture, const OsPictureRequest* request, const WCHAR* name,
    bool libraries, bool files)
{
    OsPictureData data;
    if (libraries)
        data = osReadLibraryEntry(
            picture->context, picture->owner, request->libraries, request->libraryCache, name);
    // A library entry hides a file of the same name, as the file is read only when the libraries
    // gave no bytes.
    if (!data.bytes && files)
        data = osReadWholeFile(picture->context, picture->owner, name);
    return data;
}

// Picks the reader by extension. A metafile that does not load leaves the switch and is tried as a
// bitmap, while a GIF or JPEG name returns from its case with its own result. libraryOnly shuts
// off each read of a file by name.
bool readKind(OsPicture* picture, const OsPictureRequest* request, const std::u16string& name,
    const WCHAR* const* libraries, bool libraryOnly)
{
    HDC dc = request->dc;
    const WCHAR* n = name.c_str();
    const bool listed = libraries && libraries[0];
    // A copy, so that the caller's list can replace the request's: a resolved path comes with null
    // libraries, and then readData looks for no entry.
    OsPictureRequest from = *request;
    from.libraries = libraries;
    switch (osPictureKind(n)) {
    case OS_KIND_WMF: {
        OsPictureData entry = readData(picture, &from, n, listed, false);
        if (entry.bytes &&
            osLoadMetafileFromMemory(picture, dc, entry.bytes.as<BYTE>(), entry.length))
            return true;
        // Tried after the library entry, and only when files may be read by name.
        if (!libraryOnly && osLoadMetafilePicture(picture, dc, n))
            return true;
        break;
    }
    case OS_KIND_EMF:
        // This reader takes just the name, not library data. An untrusted "a.emf" therefore skips
        // it, leaves the switch and ends at the ".bmp" test with false.
        if (!libraryOnly && osLoadEnhMetafilePicture(picture, n))
            return true;
        break;
    case OS_KIND_GIF:
    case OS_KIND_JPEG: {
        OsPictureData data = readData(picture, &from, n, listed, !libraryOnly);
        if (!data.bytes)
            return false;
        const bool gif = osPictureKind(n) == OS_KIND_GIF;
        return gif ? osDecodeGif(picture->context, picture->owner, dc, data.bytes.as<BYTE>(),
                         data.length, picture) != 0
                   : osDecodeJpeg(picture->context, picture->owner, dc, data.bytes.as<BYTE>(),
                         data.length, picture) != 0;
    }
    default:
        break;
    }
    // Every name no reader of its kind loaded is tried as a bitmap; with
    // libraries only, only a name ending in ".bmp".
    if (libraryOnly && !endsWithBmp(name))
        return false;
    // A metafile name that failed above has its data fetched again here, from the library or the
    // file, for the bitmap reader.
    OsPictureData data = readData(picture, &from, n, listed, !libraryOnly);
    return data.bytes && osReadBmpMemory(picture, dc, data.bytes.as<BYTE>(), data.length);
}

// Reads the picture of a name into the record; false when nothing loaded.
bool osReadPicture(OsPicture* picture, const OsPictureRequest* request, const WCHAR* name,
    const WCHAR* const* libraries, bool libraryOnly)
{
    if (!name)
        return false;
    std::u16string lookup = lookupName(name);
    if (lookup.empty())
        return false;
    return readKind(picture, request, lookup, libraries, libraryOnly);
}

void applyNaturalSize(OsPicture* picture)
{
    // Needs the width and height that the readers fill in, so it runs after a successful load; the
    // draw size asked for is then overwritten.
    if (picture->flags & OS_PICTURE_NATURAL_SIZE) {
        picture->drawWidth = picture->width;
        picture->drawHeight = picture->height;
    }
}

}  // namespace

int osPictureKind(const WCHAR* name)
{
    if (!name)
        return OS_KIND_NONE;
    // The last dot counts: "a.b.gif" is a GIF. A dot in a folder name can be the last one too, as
    // in "pics.v2/logo", whose ending "v2/logo" matches no kind.
    const WCHAR* dot = nullptr;
    for (const WCHAR* p = name; *p; ++p)
        if (*p == u'.')
            dot = p;
    if (!dot)
        return OS_KIND_NONE;
    std::u16string ext(dot + 1);
    for (char16_t& c : ext)
        c = vx::asciiLower(c);
    if (ext == u"bmp" || ext == u"rle")
        return OS_KIND_BMP;
    if (ext == u"wmf")
        return OS_KIND_WMF;
    if (ext == u"gif")
        return OS_KIND_GIF;
    if (ext == u"jpg" || ext == u"jpeg")
        return OS_KIND_JPEG;
    if (ext == u"emf")
        return OS_KIND_EMF;
    return OS_KIND_NONE;
}

// Makes an empty record in the request's memory and copies the draw settings into it. It is built
// by placement new in pool memory, so it has to go back through osFreePicture, not delete. Null
// without a request, a context or memory.
OsPicture* osNewPicture(const OsPictureRequest* request)
{
    if (!request || !request->context)
        return nullptr;
    void* block = memAlloc(request->context, sizeof(OsPicture), request->owner);
    if (!block)
        return nullptr;
    auto* picture = new (block) OsPicture;
    picture->context = request->context;
    picture->owner = request->owner;
    picture->flags = request->flags;
    picture->transparentColor = request->transparentColor;
    picture->drawWidth = request->drawWidth;
    picture->drawHeight = request->drawHeight;
    picture->reserved[0] = request->reserved[0];
    picture->reserved[1] = request->reserved[1];
    return picture;
}

OsPicture* osLoadPicture(const OsPictureRequest* request)
{
    OsPicture* picture = osNewPicture(request);
    if (!picture)
        return nullptr;
    bool loaded =
        osReadPicture(picture, request, request->name, request->libraries, request->untrusted);
    // The resolver gets the name as the caller gave it, not the trimmed form. A negative answer
    // means no path. The path is then read without libraries and with files allowed, whatever the
    // request's untrusted flag says.
    if (!loaded && request->resolver && request->name) {
        WCHAR path[261] = {};
        if (request->resolver->resolvePicture(request->name, path, 260) >= 0) {
            // The buffer has 261 places and the resolver is told 260, so the last one is free for
            // this terminator.
            path[260] = 0;
            loaded = osReadPicture(picture, request, path, nullptr, false);
        }
    }
    if (!loaded) {
        // A failed reader may have left parts in the record; osFreePicture releases them with it.
        osFreePicture(picture);
        return nullptr;
    }
    applyNaturalSize(picture);
    return picture;
}

// Without a name there is no extension to go by, so the readers are tried in turn, bitmap first
// and JPEG last, and the first success ends the search.
OsPicture* osLoadPictureFromMemory(
    const OsPictureRequest* request, const BYTE* bytes, size_t length)
{
    OsPicture* picture = osNewPicture(request);
    if (!picture)
        return nullptr;
    HDC dc = request->dc;
    const bool loaded = osReadBmpMemory(picture, dc, bytes, length) ||
        osLoadMetafileFromMemory(picture, dc, bytes, length) ||
        osDecodeGif(picture->context, picture->owner, dc, bytes, length, picture) ||
        osDecodeJpeg(picture->context, picture->owner, dc, bytes, length, picture);
    if (!loaded) {
        osFreePicture(picture);
        return nullptr;
    }
    applyNaturalSize(picture);
    // Only bitmaps are scaled here, and not those shown in natural size. If scaling fails, the
    // picture keeps its bitmap as loaded.
    if (picture->kind == OS_PICTURE_BITMAP && !(picture->flags & OS_PICTURE_NATURAL_SIZE)) {
        if (HBITMAP scaled =
                osScaleBitmap(dc, picture->bitmap, picture->drawWidth, picture->drawHeight)) {
            // A DIB section whose pixels are the DIB bits stays for printing.
            if (picture->dibBits.borrowed())
                picture->dibBitmap = std::move(picture->bitmap);
            // Comes after the move above: the reset would otherwise release a bitmap whose pixels
            // are still needed.
            picture->bitmap.reset(scaled);
        }
    }
    return picture;
}

void osFreePicture(OsPicture* picture)
{
    if (!picture)
        return;
    osFreeMetafilePictures(picture);
    for (OsPictureFrame* frame = picture->firstFrame; frame;) {
        // Read before the frame is destroyed, since the link lies in the memory being freed.
        OsPictureFrame* next = frame->next;
        frame->~OsPictureFrame();
        memFree(picture->context, frame);
        frame = next;
    }
    // Taken out first because the destructor ends the record that holds it, and memFree still
    // needs it afterwards.
    MemContext* context = picture->context;
    picture->~OsPicture();
    memFree(context, picture);
}
