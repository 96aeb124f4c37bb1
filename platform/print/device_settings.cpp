/*
 * Builds a default DEVMODEW, merges requested changes into it and derives the page from the
 * result. pageGeometry takes the paper size from pagePoints and the dots per inch from resolution,
 * then turns both into pixels. mergeDevMode drops values out of range, yet the deriving functions
 * check sizes, resolution and scale again, so they do not depend on a merge having come first.
 * documentKind separately picks PostScript or PDF from the port and the device's profile entry.
 */
#include "platform/print/device_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/base/wide_string.h"
#include "platform/nls/case_fold.h"
#include "platform/settings/profile.h"

namespace vx::print {

namespace {

// Width and length are in tenths of a millimetre: Letter's 2159 by 2794 is 8.5 by 11 inches.
// pagePoints relies on Letter being listed.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, u"Letter", 2159, 2794},
    {DMPAPER_LEGAL, u"Legal", 2159, 3556},
    {DMPAPER_A4, u"A4", 2100, 2970},
    {DMPAPER_A3, u"A3", 2970, 4200},
    {DMPAPER_A5, u"A5", 1480, 2100},
    {DMPAPER_B4, u"B4 (JIS)", 2570, 3640},
    {DMPAPER_B5, u"B5 (JIS)", 1820, 2570},
    {DMPAPER_TABLOID, u"Tabloid", 2794, 4318},
    {DMPAPER_LEDGER, u"Ledger", 4318, 2794},
    {DMPAPER_STATEMENT, u"Statement", 1397, 2159},
    {DMPAPER_EXECUTIVE, u"Executive", 1842, 2667},
    {DMPAPER_ENV_10, u"Envelope #10", 1048, 2413},
    {DMPAPER_ENV_DL, u"Envelope DL", 1100, 2200},
};

constexpr short kDefaultDpi = 600;
constexpr short kLeastDpi = 72;
constexpr short kMostDpi = 1200;
constexpr short kLeastScale = 10;
constexpr short kMostScale = 400;
constexpr short kLeastPaperTenths = 100;  // 1 cm

// The dots per inch of a print quality: a resolution, or one of DMRES_*.
int qualityDpi(short quality)
{
    switch (quality) {
    case DMRES_HIGH:
        return 600;
    case DMRES_MEDIUM:
        return 300;
    case DMRES_LOW:
        return 150;
    case DMRES_DRAFT:
        return 75;
    default:
        // Zero and unlisted negatives give 600; a positive value is held within 72 to 1200, so
        // 2400 gives 1200.
        return quality > 0 ? std::clamp<int>(quality, kLeastDpi, kMostDpi) : kDefaultDpi;
    }
}

bool listedWithPostScriptPort(const std::u16string& device)
{
    WCHAR entry[300];
    GetProfileStringW(u"devices", device.c_str(), u"", entry, 300);
    std::u16string e(entry);
    // driver,port[,port...]
    size_t start = e.find(u',');
    while (start != std::u16string::npos) {
        size_t end = e.find(u',', start + 1);
        // start sits on the comma before the port: "drv,LPT1:,PS:" yields LPT1: and then PS:. At
        // the last port end is npos, which takes the rest and ends the loop.
        std::u16string port =
            e.substr(start + 1, end == std::u16string::npos ? end : end - start - 1);
        if (vx::nls::equalNoCase(port, u"PS:"))
            return true;
        start = end;
    }
    return false;
}

}  // namespace

std::span<const Paper> papers() { return kPapers; }

const Paper* findPaper(short number)
{
    for (const Paper& p : kPapers)
        if (p.number == number)
            return &p;
    return nullptr;
}

DEVMODEW defaultDevMode(const std::u16string& device)
{
    DEVMODEW dm{};
    lstrcpynW(dm.dmDeviceName, device.c_str(), CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    // The length and width bits stay clear, so pagePoints takes the size from the paper table.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE |
        DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDefaultSource = DMBIN_AUTO;
    dm.dmPrintQuality = kDefaultDpi;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dmYResolution = kDefaultDpi;
    dm.dmCollate = DMCOLLATE_FALSE;
    lstrcpynW(dm.dmFormName, u"Letter", CCHFORMNAME);
    return dm;
}

// Takes over a field only when its bit is set in in.dmFields and its value is acceptable;
// otherwise dm keeps what it had.
void mergeDevMode(DEVMODEW& dm, const DEVMODEW& in)
{
    const DWORD f = in.dmFields;
    if (f & DM_ORIENTATION &&
        (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
        dm.dmOrientation = in.dmOrientation;
    const bool length = f & DM_PAPERLENGTH && in.dmPaperLength >= kLeastPaperTenths;
    const bool width = f & DM_PAPERWIDTH && in.dmPaperWidth >= kLeastPaperTenths;
    if (f & DM_PAPERSIZE) {
        if (const Paper* p = findPaper(in.dmPaperSize)) {
            dm.dmPaperSize = p->number;
            lstrcpynW(dm.dmFormName, p->name, CCHFORMNAME);
            // A width or length left from an earlier custom paper would override the new size in
            // pagePoints. This must come before the two steps below, which set the bits again if
            // the input gives measurements too.
            dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        } else if (length || width) {
            // A number outside the table counts only together with a usable length or width.
            dm.dmPaperSize = in.dmPaperSize;
            lstrcpynW(dm.dmFormName, u"Custom", CCHFORMNAME);
        }
    }
    if (length) {
        dm.dmPaperLength = in.dmPaperLength;
        dm.dmFields |= DM_PAPERLENGTH;
    }
    if (width) {
        dm.dmPaperWidth = in.dmPaperWidth;
        dm.dmFields |= DM_PAPERWIDTH;
    }
    if (f & DM_SCALE && in.dmScale >= kLeastScale && in.dmScale <= kMostScale)
        dm.dmScale = in.dmScale;
    if (f & DM_COPIES && in.dmCopies >= 1 && in.dmCopies <= kMostCopies)
        dm.dmCopies = in.dmCopies;
    if (f & DM_DEFAULTSOURCE && in.dmDefaultSource > 0)
        dm.dmDefaultSource = in.dmDefaultSource;
    // DMRES_HIGH is the lowest of the negative quality codes, so this admits all four and any
    // positive resolution.
    if (f & DM_PRINTQUALITY && in.dmPrintQuality != 0 && in.dmPrintQuality >= DMRES_HIGH) {
        dm.dmPrintQuality = in.dmPrintQuality;
        // The resolution down follows unless it is given too.
        dm.dmYResolution = static_cast<short>(qualityDpi(in.dmPrintQuality));
    }
    // Must follow the quality step, which overwrites dmYResolution: quality 600 with 300 down ends
    // as 600 by 300.
    if (f & DM_YRESOLUTION && in.dmYResolution > 0)
        dm.dmYResolution = in.dmYResolution;
    if (f & DM_COLOR && (in.dmColor == DMCOLOR_MONOCHROME || in.dmColor == DMCOLOR_COLOR))
        dm.dmColor = in.dmColor;
    if (f & DM_DUPLEX && in.dmDuplex >= DMDUP_SIMPLEX && in.dmDuplex <= DMDUP_HORIZONTAL)
        dm.dmDuplex = in.dmDuplex;
    if (f & DM_COLLATE && (in.dmCollate == DMCOLLATE_FALSE || in.dmCollate == DMCOLLATE_TRUE))
        dm.dmCollate = in.dmCollate;
}

DocumentKind documentKind(const std::u16string& device, const std::u16string& port)
{
    if (vx::nls::equalNoCase(port, u"PS:") || listedWithPostScriptPort(device))
        return DocumentKind::PostScript;
    return DocumentKind::Pdf;
}

PagePoints pagePoints(const DEVMODEW& dm)
{
    const Paper* p = findPaper(dm.dmPaperSize);
    if (!p)
        p = findPaper(DMPAPER_LETTER);
    double width = p->width, length = p->length;  // tenths of a millimetre
    if (dm.dmFields & DM_PAPERWIDTH && dm.dmPaperWidth >= kLeastPaperTenths)
        width = dm.dmPaperWidth;
    if (dm.dmFields & DM_PAPERLENGTH && dm.dmPaperLength >= kLeastPaperTenths)
        length = dm.dmPaperLength;
    // The swap comes after the overrides, so explicit measurements turn with the page as well.
    if (dm.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(width, length);
    // An inch is 72 points or 254 tenths of a millimetre, so 2159 gives 612 points.
    constexpr double kPointsPerTenth = 72.0 / 254.0;
    return {width * kPointsPerTenth, length * kPointsPerTenth};
}

SIZE resolution(const DEVMODEW& dm)
{
    const int x = qualityDpi(dm.dmPrintQuality);
    // A DMRES_* quality sets both axes, and dmYResolution is then ignored.
    const int y = dm.dmPrintQuality > 0 && dm.dmYResolution > 0
        ? std::clamp<int>(dm.dmYResolution, kLeastDpi, kMostDpi)
        : x;
    return {x, y};
}

gdi::PageGeometry pageGeometry(const DEVMODEW& dm, DocumentKind kind)
{
    const PagePoints paper = pagePoints(dm);
    const SIZE dpi = resolution(dm);
    const double scale = dm.dmScale >= kLeastScale && dm.dmScale <= kMostScale ? dm.dmScale : 100;
    // A smaller scale gives a page of more pixels: 612 points at 600 dpi are 5100 pixels at 100
    // percent and 10200 at 50.
    auto pixels = [&](double points, int perInch) {
        return static_cast<LONG>(std::lround(points / 72.0 * perInch * 100.0 / scale));
    };
    const double border = kind == DocumentKind::PostScript ? 18.0 : 0.0;  // points
    gdi::PageGeometry page;
    page.dpiX = dpi.cx;
    page.dpiY = dpi.cy;
    page.physical = {pixels(paper.width, dpi.cx), pixels(paper.height, dpi.cy)};
    page.offset = {pixels(border, dpi.cx), pixels(border, dpi.cy)};
    // On PostScript paper 1 cm wide at 600 dpi, 236 pixels less two borders of 150 would be
    // negative; the extent is held at 1.
    page.printable = {std::max<LONG>(page.physical.cx - 2 * page.offset.x, 1),
        std::max<LONG>(page.physical.cy - 2 * page.offset.y, 1)};
    return page;
}

}  // namespace vx::print
