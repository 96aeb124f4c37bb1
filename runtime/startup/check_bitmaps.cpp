/*
 * Keeps the pixels and colour tables of small check-box and radio-button bitmaps and paints copies
 * of them in the current system colours. sh3DInit fills the shared state once, and computeMap
 * records which table entry stands for each standard colour. shLoad3DBitmap later swaps those
 * entries for system colours and writes the stored pixels through the changed table. Readers take
 * no lock, so sh3DInit must have finished before they run.
 */
#include "runtime/startup/check_bitmaps.h"

#include <cstdlib>
#include <mutex>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/atoms.h"
#include "platform/window/window.h"
#include "runtime/module/module_instance.h"
#include "runtime/module/shell.h"

namespace {

// Width and height in pixels; the bits array of ShCheckBitmap is sized for it and must change with
// it.
constexpr int kSize = 13;

// The standard 16-colour palette in its usual order.
constexpr COLORREF kStandard[16] = {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0),
    RGB(0, 0, 128), RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255),
    RGB(0, 255, 255), RGB(255, 255, 255)};
enum Standard {
    kBlack = 0,
    kGrey = 7,
    kSilver = 8,
    kRed = 9,
    kYellow = 11,
    kCyan = 14,
    kWhite = 15
};

// The bitmaps kept as records, new-shell ids first; the unchecked box
// (22 or 21) and the spare radio button (24) are kept though nothing draws them.
constexpr int kIds[] = {25, 22, 23, 24, 27, 26};
// Must have as many entries as kIds, whose size bounds the loops over both lists. Position i in
// the list in use belongs to records[i].
constexpr int kOldIds[] = {20, 21, 23, 24, 27, 26};

struct State {
    bool newShell = false;
    ShCheckBitmap records[std::size(kIds)];
};
State g_state;
std::once_flag g_once;

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white. The bytes widen to int, so a negative difference is handled correctly.
int distance(const RGBQUAD& q, COLORREF c)
{
    return std::abs(q.rgbRed - GetRValue(c)) + std::abs(q.rgbGreen - GetGValue(c)) +
        std::abs(q.rgbBlue - GetBValue(c));
}

void computeMap(ShCheckBitmap& r)
{
    for (int s = 0; s < 16; ++s) {
        int best = 0;
        // The strict comparison keeps the lowest index on a tie. Two standard colours may share
        // one entry when the table has no closer match.
        for (int i = 1; i < 16; ++i)
            if (distance(r.colors[i], kStandard[s]) < distance(r.colors[best], kStandard[s]))
                best = i;
        r.colorMap[s] = static_cast<BYTE>(best);
    }
}

BITMAPINFOHEADER dibHeader()
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = kSize;
    // A positive height means bottom-up rows. Thirteen 4-bit pixels take 52 bits, padded to 8
    // bytes a row, so 13 rows fill 104 bytes.
    h.biHeight = kSize;
    h.biPlanes = 1;
    h.biBitCount = 4;
    h.biCompression = BI_RGB;
    return h;
}

// BITMAPINFO declares room for one colour only; this has the same layout with all 16 that a 4-bit
// image needs.
struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colors[16];
};

HBITMAP loadResource(int id)
{
    // A DIB section keeps the file's own colour table for GetDIBits.
    return static_cast<HBITMAP>(LoadImageW(shInstance(), MAKEINTRESOURCEW(static_cast<WORD>(id)),
        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void loadRecord(HDC screen, int id, ShCheckBitmap& r)
{
    const vx::gdi::GdiObject<HBITMAP> bitmap(loadResource(id));
    if (!bitmap)
        return;
    Info info{dibHeader(), {}};
    // GetDIBits fills the colour table behind the header as well as the pixels. Anything short of
    // all 13 rows leaves the record marked as not loaded, and lookups then skip it.
    r.loaded = GetDIBits(screen, bitmap, 0, kSize, r.bits.data(),
                   reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == kSize;
    if (!r.loaded)
        return;
    r.header = info.header;
    std::copy(std::begin(info.colors), std::end(info.colors), r.colors.begin());
    computeMap(r);
}

// RGBQUAD stores blue first, while a COLORREF has red in its lowest byte.
RGBQUAD quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

}  // namespace

void sh3DInit()
{
    std::call_once(g_once, [] {
        // Must be set before the list is chosen, and lookups later use the same flag to match ids
        // to records.
        g_state.newShell = shNewShell();
        const int* ids = g_state.newShell ? kIds : kOldIds;
        {
            const vx::gdi::ScreenDc screen(GetDC(nullptr));
            for (size_t i = 0; i < std::size(kIds); ++i)
                loadRecord(screen, ids[i], g_state.records[i]);
        }
        GlobalAddAtomW(u"MAINPROC3D");
        GlobalAddAtomW(u"SHADOW3D");
        GlobalAddAtomW(u"BORDER3D");
    });
}

const ShCheckBitmap* shCheckBitmapRecord(int id)
{
    const int* ids = g_state.newShell ? kIds : kOldIds;
    for (size_t i = 0; i < std::size(kIds); ++i)
        if (ids[i] == id && g_state.records[i].loaded)
            return &g_state.records[i];
    return nullptr;
}

HBITMAP shLoad3DBitmap(HDC dc, int kind, int state, COLORREF, int style)
{
    int id = 0;
    if (kind == 2)
        id = style == 1 ? 25 : 26;
    else if (kind == 4)
        id = style == 1 ? 23 : 27;
    else
        return nullptr;
    const ShCheckBitmap* r = shCheckBitmapRecord(id);
    if (!r)
        return nullptr;
    const bool newShell = g_state.newShell;
    const COLORREF darkRed = RGB(128, 0, 0);
    // The first matching test wins, so a checked state gets the window text colour in either
    // style. With style 1 and state 0, mark and face are both the window colour and the mark
    // disappears.
    COLORREF mark = state == 1 ? GetSysColor(COLOR_WINDOWTEXT)
        : style == 0           ? darkRed
        : state == 2           ? GetSysColor(COLOR_BTNSHADOW)
                               : GetSysColor(COLOR_WINDOW);
    COLORREF face = state == 2 ? GetSysColor(newShell ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE)
        : style == 1           ? GetSysColor(COLOR_WINDOW)
                               : darkRed;
    COLORREF white = GetSysColor(state == 2 && newShell ? COLOR_BTNHIGHLIGHT : COLOR_WINDOW);

    Info info{r->header, {}};
    std::copy(r->colors.begin(), r->colors.end(), info.colors);
    // Changes the local copy of the table, so the record stays reusable. If two standard colours
    // map to one entry, the later call wins, which makes the order of these calls matter.
    auto set = [&](int standard, COLORREF c) { info.colors[r->colorMap[standard]] = quad(c); };
    set(kBlack, GetSysColor(newShell ? COLOR_3DDKSHADOW : COLOR_WINDOWFRAME));
    set(kGrey, GetSysColor(COLOR_BTNSHADOW));
    set(kSilver, GetSysColor(newShell ? COLOR_3DLIGHT : COLOR_BTNFACE));
    set(kCyan, GetSysColor(COLOR_BTNHIGHLIGHT));
    set(kRed, mark);
    set(kYellow, face);
    set(kWhite, white);

    // Each call loads a fresh bitmap for the caller to own; its pixels are then replaced by the
    // stored ones in the new colours.
    HBITMAP bitmap = LoadBitmapW(shInstance(), MAKEINTRESOURCEW(static_cast<WORD>(id)));
    if (!bitmap)
        return nullptr;
    SetDIBits(dc, bitmap, 0, kSize, r->bits.data(), reinterpret_cast<const BITMAPINFO*>(&info),
        DIB_RGB_COLORS);
    return bitmap;
}
