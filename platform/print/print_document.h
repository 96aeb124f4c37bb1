#pragma once
// The document a printer DC writes: a PDF or PostScript file made with
// cairo, written to a temporary file beside its place and moved there when
// finished.  Pages are drawn in device pixels on a surface whose device
// scale turns them into the document's points; copies that the printer
// makes itself are drawn once into a recording and played as often as
// needed.

// clang-format off
#include "platform/gdi/device_context.h"
// clang-format on

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/device_settings.h"

namespace vx::print {

class PrintDocument {
public:
    // Where the document goes: a file (made or replaced), or, when `named`
    // is false, the output folder under a name made unique when finished.
    struct Place {
        std::string path;  // the file, or the folder and the name without extension
        bool named = true;
    };

    // Opens the temporary file and the cairo document; null with the last
    // error set.
    static std::unique_ptr<PrintDocument> open(DocumentKind kind, const Place& place,
        const std::u16string& title, const DEVMODEW& settings);
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // Starts a page of the settings' paper; the surface to draw on in
    // device pixels (owned by the document), null on failure.
    cairo_surface_t* beginPage(const DEVMODEW& settings, const gdi::PageGeometry& page);
    // Writes the page (and its copies); false when the document failed.
    bool endPage();
    // Writes the rest and puts the file in its place; false with the last
    // error set.
    bool finish();
    // The file the document was put in (after finish).
    const std::string& path() const { return final_; }

private:
    PrintDocument() = default;
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
    // Plays a recorded page onto the document as one page.
    void playPage(cairo_surface_t* recording, const PagePoints& size, double scaleX, double scaleY);
    void startDocumentPage(const PagePoints& size, bool landscape);
    bool failed() const;
    void discard();

    DocumentKind kind_ = DocumentKind::Pdf;
    Place place_;
    std::string temp_;
    std::string final_;
    FILE* file_ = nullptr;
    bool writeError_ = false;
    int errorCode_ = 0;  // errno of the first failed write
    gdi::CairoSurface document_;
    // The page being drawn: the surface, its paper and the settings' copies.
    gdi::CairoSurface page_;
    PagePoints pageSize_;
    bool landscape_ = false;
    double scaleX_ = 1, scaleY_ = 1;  // points per device pixel
    int copies_ = 1;
    bool collate_ = false;
    bool pageOpen_ = false;
    // Collated copies: every page once more per further copy, at the end.
    struct Recorded {
        gdi::CairoSurface page;
        PagePoints size;
        double scaleX, scaleY;
        int copies;
    };
    std::vector<Recorded> recorded_;
};

}  // namespace vx::print
