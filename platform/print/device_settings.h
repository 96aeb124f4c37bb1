#pragma once
// The device settings of the platform's printers: the papers they know, a
// printer's own settings, the merging of a caller's settings into them, the
// kind of document a printer writes, and the page that settings give in
// device pixels and in the document's points.

#include <span>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/device_mode.h"

namespace vx::print {

struct Paper {
    short number;  // DMPAPER_*
    const char16_t* name;
    LONG width, length;  // tenths of a millimetre, portrait
};

std::span<const Paper> papers();
// The paper of a DMPAPER_* number, or null.
const Paper* findPaper(short number);

// The most copies a printer makes itself.
inline constexpr int kMostCopies = 999;

// The printer's own settings before anything is merged in: Letter,
// portrait, one copy, 600 dots per inch, colour.
DEVMODEW defaultDevMode(const std::u16string& device);

// Takes the fields that `in` marks in dmFields into `dm`, each only with a
// value the printers accept (others leave dm's value).  A paper number
// that no paper has is taken only with a paper length or width of its own.
void mergeDevMode(DEVMODEW& dm, const DEVMODEW& in);

// What a printer writes.
enum class DocumentKind { Pdf, PostScript };

// PostScript when the port given, or a port the printer is listed with in
// [devices], is "PS:"; else PDF.
DocumentKind documentKind(const std::u16string& device, const std::u16string& port);

// The paper of the settings after orientation, in points (1/72 inch).
struct PagePoints {
    double width = 0;
    double height = 0;
};
PagePoints pagePoints(const DEVMODEW& dm);

// The resolution of the settings (dots per inch, x and y).
SIZE resolution(const DEVMODEW& dm);

// The page of the settings in device pixels: the paper grown by the scale
// (a scale of 50 shows twice the paper), with the unprintable border of the
// kind of printer (none for PDF, a quarter inch for PostScript).
gdi::PageGeometry pageGeometry(const DEVMODEW& dm, DocumentKind kind);

}  // namespace vx::print
