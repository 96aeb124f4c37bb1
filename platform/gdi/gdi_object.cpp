// The table of drawing objects, stock objects, DeleteObject, GetObjectType
// and GetObjectW.

#include "platform/gdi/gdi_object.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"

namespace vx::gdi {

namespace {

// Live objects by handle number: an open-addressing table of a power-of-two
// size.  Handle numbers are handed out in sequence, so the low bits of the
// live ones spread evenly and a lookup is an index and a compare.
class Table {
public:
    // Callers take this lock themselves, because add, find and remove touch the slots without
    // locking. It must stay held for the whole call, since add may replace the slot array and
    // remove shifts entries.
    std::mutex lock;

    uintptr_t add(std::unique_ptr<Object> object)
    {
        // Keeps the table at most half full, so every probe loop below is sure to meet a free slot
        // and end. With 1024 slots the 512th object still fits (512 * 2 is not above 1024), and
        // the 513th makes the table grow first. An empty table grows here too, before mask() is
        // used.
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        // The counter only goes up, so the number of a removed object is not handed out again and
        // an old handle finds nothing rather than a newer object.
        const uintptr_t key = next_++;
        place(key, std::move(object));
        ++count_;
        return key;
    }

    Object* find(uintptr_t key) const
    {
        if (slots_.empty())
            return nullptr;
        // Starts at the key's home slot and walks forward, wrapping at the end. The first free
        // slot proves the key absent, which holds only because remove leaves no gaps inside a run.
        for (size_t i = key & mask();; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (!s.object)
                return nullptr;
            if (s.key == key)
                return s.object.get();
        }
    }

    std::unique_ptr<Object> remove(uintptr_t key)
    {
        if (slots_.empty())
            return nullptr;
        size_t i = key & mask();
        while (slots_[i].object && slots_[i].key != key)
            i = (i + 1) & mask();
        if (!slots_[i].object)
            return nullptr;
        std::unique_ptr<Object> out = std::move(slots_[i].object);
        --count_;
        // Later entries of the same run move back into the gap, so that no
        // lookup stops short of them.
        for (size_t j = (i + 1) & mask(); slots_[j].object; j = (j + 1) & mask()) {
            // An entry may fill the gap only if its home slot is not after the gap, counted with
            // wraparound. With 1024 slots, keys 0x100 and 0x500 both have home 256 and sit in 256
            // and 257. Removing 0x100 gives distances 1 >= 1, so 0x500 moves back. Had 257 held
            // 0x101, whose home is 257, the test 0 >= 1 would fail and it would stay.
            const size_t home = slots_[j].key & mask();
            if (((j - home) & mask()) >= ((j - i) & mask())) {
                // The move empties slot j, which becomes the new gap for the rest of the run.
                slots_[i] = std::move(slots_[j]);
                i = j;
            }
        }
        return out;
    }

private:
    struct Slot {
        uintptr_t key = 0;
        std::unique_ptr<Object> object;  // null: a free slot
    };

    // Works only for a non-empty table: with no slots the subtraction would wrap round, so find
    // and remove test for that first.
    size_t mask() const { return slots_.size() - 1; }

    // Needs a free slot and a key not yet in the table, and checks neither. It leaves count_
    // alone, so grow can use it to put back entries already counted.
    void place(uintptr_t key, std::unique_ptr<Object> object)
    {
        size_t i = key & mask();
        while (slots_[i].object)
            i = (i + 1) & mask();
        slots_[i] = {key, std::move(object)};
    }

    // Entries must be placed again one by one, because a home slot depends on the table size. Only
    // the owning pointers move, so an Object* given out earlier still points to the same object.
    void grow()
    {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(std::max<size_t>(slots_.size() * 2, 1024)));
        for (Slot& s : old)
            if (s.object)
                place(s.key, std::move(s.object));
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    // Handles start well above the small numbers that stand for system
    // colour brushes ((HBRUSH)(COLOR_* + 1)).
    uintptr_t next_ = 0x100;
};

Table& table()
{
    static Table* t = new Table;  // lives for the whole process
    return *t;
}

// Handles are numbers shifted to look aligned like pointers, never null.
uintptr_t keyOf(const void* handle) { return reinterpret_cast<uintptr_t>(handle) >> 4; }

}  // namespace

HGDIOBJ addObject(std::unique_ptr<Object> object)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    // The shift undoes the one in keyOf: the first number, 0x100, becomes handle 0x1000.
    return reinterpret_cast<HGDIOBJ>(t.add(std::move(object)) << 4);
}

// Type 0 accepts any kind of object. The result is a borrowed pointer that is good only until the
// object is destroyed, as the table keeps ownership.
Object* findObject(const void* handle, DWORD type)
{
    if (!handle)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(handle);
    // Without this test 0x1001 would shift down to the same number as 0x1000 and find its object.
    if (bits & 0xF)
        return nullptr;
    Object* o;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        o = t.find(keyOf(handle));
    }
    if (!o)
        return nullptr;
    if (type != 0 && o->type != type) {
        // Every kind of device context answers to any DC type.
        auto isDc = [](DWORD t) {
            return t == OBJ_DC || t == OBJ_MEMDC || t == OBJ_METADC || t == OBJ_ENHMETADC;
        };
        bool dcWanted = isDc(type);
        bool dcFound = isDc(o->type);
        if (!(dcWanted && dcFound))
            return nullptr;
    }
    return o;
}

void destroyObject(const void* handle)
{
    // Declared outside the inner block so that it outlives the guard. The mutex is not recursive,
    // so a destructor that came back to the table with the lock held could not go on. An unknown
    // handle leaves this null and nothing happens.
    std::unique_ptr<Object> doomed;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        doomed = t.remove(keyOf(handle));
    }
    // Destroyed outside the lock: a device context lets go of its objects.
}

void noteSelected(HGDIOBJ h)
{
    if (Object* o = findObject(h))
        o->selections++;
}

void noteDeselected(HGDIOBJ h)
{
    Object* o = findObject(h);
    if (!o)
        return;
    if (o->selections > 0)
        o->selections--;
    // Finishes a deletion that DeleteObject put off. An object selected twice and then deleted
    // survives the first deselection, with a count of 1, and is destroyed by the second.
    if (o->selections == 0 && o->deletePending)
        destroyObject(h);
}

namespace {

HGDIOBJ makeStock(std::unique_ptr<Object> o)
{
    // Set before the object gets its handle, so that DeleteObject never meets it unmarked.
    o->stock = true;
    return addObject(std::move(o));
}

HGDIOBJ stockPenObject(UINT style, COLORREF color)
{
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->color = color;
    return makeStock(std::move(p));
}

HGDIOBJ stockBrushObject(UINT style, COLORREF color)
{
    auto b = std::make_unique<Brush>();
    b->style = style;
    b->color = color;
    return makeStock(std::move(b));
}

HGDIOBJ stockFontObject(int index)
{
    LOGFONTW lf{};
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        // A negative height asks for the character height, while the positive 16 of the system
        // font is a cell height.
        lf.lfHeight = -13;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        // The sizeof of the literal counts its terminating null, so the copied name is ended
        // properly.
        std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
        break;
    case DEFAULT_GUI_FONT:
        lf.lfHeight = -11;
        std::memcpy(lf.lfFaceName, u"MS Sans Serif", sizeof(u"MS Sans Serif"));
        break;
    default:  // the system font
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        std::memcpy(lf.lfFaceName, u"MS Sans Serif", sizeof(u"MS Sans Serif"));
        break;
    }
    auto f = std::make_unique<Font>();
    f->logfont = lf;
    return makeStock(std::move(f));
}

HGDIOBJ stockPalette()
{
    // The 20 static colours of the system palette.
    static const BYTE colours[20][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
        {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192},
        {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
        {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    auto p = std::make_unique<Palette>();
    for (auto& c : colours)
        p->entries.push_back({c[0], c[1], c[2], 0});
    return makeStock(std::move(p));
}

HGDIOBJ createStock(int index)
{
    switch (index) {
    case WHITE_BRUSH:
        return stockBrushObject(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return stockBrushObject(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return stockBrushObject(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return stockBrushObject(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return stockBrushObject(BS_SOLID, 0);
    case NULL_BRUSH:
        return stockBrushObject(BS_NULL, 0);
    case WHITE_PEN:
        return stockPenObject(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return stockPenObject(PS_SOLID, 0);
    case NULL_PEN:
        return stockPenObject(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return stockFontObject(index);
    case DEFAULT_PALETTE:
        return stockPalette();
    case DC_BRUSH:
        return stockBrushObject(BS_SOLID, 0xFFFFFF);
    case DC_PEN:
        return stockPenObject(PS_SOLID, 0);
    // GetStockObject asks for each index in turn, so a number without a stock object ends up as a
    // null entry.
    default:
        return nullptr;
    }
}

}  // namespace

HPEN stockPen(int index) { return handleOf<HPEN>(GetStockObject(index)); }
HBRUSH stockBrush(int index) { return handleOf<HBRUSH>(GetStockObject(index)); }
HFONT defaultFont() { return handleOf<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Made on the first call and shared from then on. The stock mark keeps DeleteObject from
// destroying it under its other users.
HBITMAP defaultBitmap()
{
    static HBITMAP bitmap = [] {
        HBITMAP b = newBitmap(1, 1, 1);
        find<Bitmap>(b, OBJ_BITMAP)->stock = true;
        return b;
    }();
    return bitmap;
}

}  // namespace vx::gdi

using namespace vx::gdi;

HGDIOBJ GetStockObject(int index)
{
    static HGDIOBJ objects[DC_PEN + 1] = {};
    static std::once_flag once;
    // The first call creates the whole set, whatever index it asks for. Later reads need no lock
    // because the array no longer changes. Nothing that createStock reaches may call
    // GetStockObject, as it would wait for this same call to finish.
    std::call_once(once, [] {
        for (int i = 0; i <= DC_PEN; ++i)
            objects[i] = createStock(i);
    });
    if (index < 0 || index > DC_PEN)
        return nullptr;
    return objects[index];
}

BOOL DeleteObject(HGDIOBJ handle)
{
    Object* o = findObject(handle);
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_ICON_KIND) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested before the selection count, so a stock object never gets deletePending and is not
    // destroyed when it is deselected.
    if (o->stock)
        return TRUE;  // stock objects stay
    if (o->selections > 0) {
        // Still in use, so the handle stays valid until noteDeselected brings the count to zero.
        // The caller is told of success at once.
        o->deletePending = true;
        return TRUE;
    }
    destroyObject(handle);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    Object* o = findObject(handle);
    // Icon objects share the table but are reported here as invalid handles.
    if (!o || o->type == OBJ_ICON_KIND) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    Object* o = findObject(handle);
    // A negative size must stop here, since the cast to size_t in the copy would turn it into a
    // huge length.
    if (!o || size < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer asks for the size needed, and size is then ignored. Otherwise the data is cut
    // to what fits and the number of bytes copied is returned.
    auto answer = [&](const void* data, int full) {
        if (!buffer)
            return full;
        int n = size < full ? size : full;
        std::memcpy(buffer, data, static_cast<size_t>(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{p->style, {p->width, 0}, p->color};
        return answer(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
        return answer(&lb, sizeof lb);
    }
    case OBJ_FONT: {
        auto* f = static_cast<Font*>(o);
        return answer(&f->logfont, sizeof f->logfont);
    }
    case OBJ_PAL: {
        // A palette answers with just its number of entries, as a WORD, and not with the entries
        // themselves.
        WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return answer(&n, sizeof n);
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        DIBSECTION ds{};
        ds.dsBm.bmWidth = b->width;
        ds.dsBm.bmHeight = b->height;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(b->dib ? b->header.biBitCount : b->bitsPixel);
        ds.dsBm.bmWidthBytes = static_cast<LONG>(
            b->dib ? dibStride(b->width, b->header.biBitCount) : b->deviceRowBytes());
        if (b->dib) {
            ds.dsBm.bmBits = b->bits;
            ds.dsBmih = b->header;
            std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
            // Only a buffer with room for a whole DIBSECTION gets one. A smaller buffer, or a null
            // one, falls through to the plain BITMAP answer, so a size query on a DIB returns the
            // size of BITMAP.
            if (buffer && size >= static_cast<int>(sizeof(DIBSECTION)))
                return answer(&ds, sizeof ds);
        }
        return answer(&ds.dsBm, sizeof ds.dsBm);
    }
    // Reached by kinds that have no structure to report, such as device contexts and icons.
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}
