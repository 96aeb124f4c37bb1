/*
 * Streams cairo's PDF or PostScript output through a callback into a temporary file, and gives
 * that file its real name only once everything is written. Between open and finish, pages come in
 * pairs of beginPage and endPage. A page with one copy is drawn straight onto the document, while
 * one with more is recorded and replayed, either at once or, when collated, partly in finish. A
 * failed write is remembered and makes later steps fail, and a document destroyed before it is
 * finished removes its temporary file.
 */
#include "platform/print/print_document.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/kernel/native_path.h"

namespace vx::print {

namespace {

// Text for a document's metadata: control characters become blanks.
std::string metadataText(const std::u16string& text)
{
    // A line break in a title would end the PostScript "%%Title:" comment and start a line of its
    // own. The cast keeps the bytes of multi-byte UTF-8 characters, which are negative where char
    // is signed, from being taken for control characters.
    std::string s = utf16ToUtf8(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return s;
}

// A file of the document's kind and a free name for it in the folder,
// claimed by linking the finished temporary file there.
bool linkUnique(
    const std::string& temp, const std::string& base, const char* extension, std::string& claimed)
{
    // link refuses an existing name instead of replacing it, so two processes cannot claim the
    // same one. The names tried are "Report.pdf", "Report (2).pdf" and so on up to 9999; an error
    // other than a taken name ends the search.
    for (int n = 1; n < 10000; ++n) {
        std::string name = base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension;
        if (link(temp.c_str(), name.c_str()) == 0) {
            claimed = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

}  // namespace

std::unique_ptr<PrintDocument> PrintDocument::open(
    DocumentKind kind, const Place& place, const std::u16string& title, const DEVMODEW& settings)
{
    std::unique_ptr<PrintDocument> doc(new PrintDocument);
    doc->kind_ = kind;
    doc->place_ = place;
    // The temporary file lies in the target's directory because neither rename nor link works
    // across file systems.
    const std::string dir = parentDirectory(place.path);
    static std::atomic<unsigned> counter{0};
    doc->temp_ =
        dir + "/.print-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    // The process number and the counter keep names apart, and O_EXCL refuses a file that is
    // already there instead of overwriting it.
    int fd = ::open(doc->temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        setFileError(doc->temp_);
        // Nothing was created, so the name is forgotten; the destructor would otherwise remove a
        // file that is not this document's.
        doc->temp_.clear();
        return nullptr;
    }
    doc->file_ = fdopen(fd, "wb");
    if (!doc->file_) {
        SetLastError(osErrorFromErrno(errno));
        close(fd);
        return nullptr;
    }
    const PagePoints size = pagePoints(settings);
    const std::string text = metadataText(title);
    if (kind == DocumentKind::PostScript) {
        doc->document_.reset(cairo_ps_surface_create_for_stream(
            &PrintDocument::write, doc.get(), size.width, size.height));
        cairo_ps_surface_dsc_comment(doc->document_, ("%%Title: " + text).c_str());
        cairo_ps_surface_dsc_comment(doc->document_, "%%Creator: Reportflow");
        // The setup section is begun after the title and creator, since comments given before it
        // go into the header. DMDUP_VERTICAL turns on the long edge, which PostScript calls no
        // tumble.
        if (settings.dmDuplex == DMDUP_VERTICAL || settings.dmDuplex == DMDUP_HORIZONTAL) {
            cairo_ps_surface_dsc_begin_setup(doc->document_);
            cairo_ps_surface_dsc_comment(doc->document_,
                settings.dmDuplex == DMDUP_VERTICAL ? "%%IncludeFeature: *Duplex DuplexNoTumble"
                                                    : "%%IncludeFeature: *Duplex DuplexTumble");
        }
    } else {
        doc->document_.reset(cairo_pdf_surface_create_for_stream(
            &PrintDocument::write, doc.get(), size.width, size.height));
        cairo_pdf_surface_set_metadata(doc->document_, CAIRO_PDF_METADATA_TITLE, text.c_str());
        cairo_pdf_surface_set_metadata(doc->document_, CAIRO_PDF_METADATA_CREATOR, "Reportflow");
    }
    // Cairo reports a failed creation through the surface's status, not by a null pointer.
    if (cairo_surface_status(doc->document_) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return doc;
}

PrintDocument::~PrintDocument() { discard(); }

// Cairo calls this whenever it has output, also while the surface is being finished or destroyed,
// so the document must outlive its surface. After the first failure nothing more is written and
// that error is kept.
cairo_status_t PrintDocument::write(void* closure, const unsigned char* data, unsigned int length)
{
    auto* doc = static_cast<PrintDocument*>(closure);
    if (doc->writeError_ || !doc->file_)
        return CAIRO_STATUS_WRITE_ERROR;
    if (length && std::fwrite(data, 1, length, doc->file_) != length) {
        doc->writeError_ = true;
        doc->errorCode_ = errno ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

bool PrintDocument::failed() const
{
    return writeError_ || !document_ || cairo_surface_status(document_) != CAIRO_STATUS_SUCCESS;
}

// Must run before anything is drawn on the page, because cairo applies a size change only to a
// page that is still blank.
void PrintDocument::startDocumentPage(const PagePoints& size, bool landscape)
{
    if (kind_ == DocumentKind::PostScript) {
        cairo_ps_surface_set_size(document_, size.width, size.height);
        cairo_ps_surface_dsc_begin_page_setup(document_);
        cairo_ps_surface_dsc_comment(
            document_, landscape ? "%%PageOrientation: Landscape" : "%%PageOrientation: Portrait");
    } else {
        cairo_pdf_surface_set_size(document_, size.width, size.height);
    }
}

cairo_surface_t* PrintDocument::beginPage(const DEVMODEW& settings, const gdi::PageGeometry& page)
{
    if (pageOpen_ || failed())
        return nullptr;
    pageSize_ = pagePoints(settings);
    landscape_ = settings.dmOrientation == DMORIENT_LANDSCAPE;
    // Points per pixel: Letter at 600 dots per inch is 612 points over 5100 pixels, or 0.12. A
    // page without extent gets 1 instead of a division by zero.
    scaleX_ = page.physical.cx > 0 ? pageSize_.width / page.physical.cx : 1;
    scaleY_ = page.physical.cy > 0 ? pageSize_.height / page.physical.cy : 1;
    // dmCopies counts only when dmFields marks it.
    copies_ = settings.dmFields & DM_COPIES && settings.dmCopies > 1 ? settings.dmCopies : 1;
    collate_ = settings.dmCollate == DMCOLLATE_TRUE;
    pageOpen_ = true;
    if (copies_ > 1) {
        cairo_rectangle_t extents{
            0, 0, static_cast<double>(page.physical.cx), static_cast<double>(page.physical.cy)};
        page_.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    } else {
        startDocumentPage(pageSize_, landscape_);
        cairo_surface_set_device_scale(document_, scaleX_, scaleY_);
        page_ = gdi::shareSurface(document_);
    }
    return page_;
}

void PrintDocument::playPage(
    cairo_surface_t* recording, const PagePoints& size, double scaleX, double scaleY)
{
    startDocumentPage(size, size.width > size.height);
    // An earlier page drawn directly may have left its own device scale on the document; without
    // the reset it would multiply with the scale applied below.
    cairo_surface_set_device_scale(document_, 1, 1);
    gdi::CairoContext cr(cairo_create(document_));
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cr.reset();
    cairo_surface_show_page(document_);
}

// For 3 copies, an uncollated page is played three times here. A collated one is played once and
// kept, and finish adds the other two.
bool PrintDocument::endPage()
{
    if (!pageOpen_)
        return false;
    pageOpen_ = false;
    if (copies_ > 1) {
        gdi::CairoSurface recording = std::move(page_);
        const int now = collate_ ? 1 : copies_;
        for (int i = 0; i < now; ++i)
            playPage(recording, pageSize_, scaleX_, scaleY_);
        if (collate_)
            recorded_.push_back({std::move(recording), pageSize_, scaleX_, scaleY_, copies_});
    } else {
        page_.reset();
        cairo_surface_show_page(document_);
    }
    return !failed();
}

bool PrintDocument::finish()
{
    // A page still open is ended first, so its content is not lost.
    if (pageOpen_)
        endPage();
    // The further collated copies, each a run of every page once.
    int most = 1;
    for (const Recorded& r : recorded_)
        most = std::max(most, r.copies);
    // With page A at 3 copies and B at 2, the first run A B is already written; this loop adds A B
    // and then A.
    for (int copy = 2; copy <= most; ++copy)
        for (const Recorded& r : recorded_)
            if (r.copies >= copy)
                playPage(r.page, r.size, r.scaleX, r.scaleY);
    recorded_.clear();
    // Finishing pushes the rest of the output through write, so it has to come before the status
    // check and the flush.
    cairo_surface_finish(document_);
    const bool ok = !failed();
    document_.reset();
    FILE* f = file_;
    file_ = nullptr;
    // The data is forced to disk before the file gets its final name. errno is saved at once
    // because fclose may change it.
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!ok || !flushed || !closed) {
        SetLastError(osErrorFromErrno(writeError_ ? errorCode_ : flushError ? flushError : EIO));
        discard();
        return false;
    }
    const char* extension = kind_ == DocumentKind::PostScript ? ".ps" : ".pdf";
    bool placed = false;
    if (place_.named) {
        // rename replaces an existing file in one step, so readers see either the old document or
        // the whole new one.
        placed = std::rename(temp_.c_str(), place_.path.c_str()) == 0;
        if (placed)
            final_ = place_.path;
    } else if (linkUnique(temp_, place_.path, extension, final_)) {
        placed = true;
        // After linking, the file has two names; this drops the temporary one.
        unlink(temp_.c_str());
    }
    if (!placed) {
        setFileError(place_.named ? place_.path : final_);
        discard();
        return false;
    }
    temp_.clear();
    return true;
}

// May run repeatedly: each resource is cleared once released, so after a successful finish the
// destructor finds nothing to remove.
void PrintDocument::discard()
{
    page_.reset();
    recorded_.clear();
    // Cairo writes what it holds when the surface goes; the file is removed after.
    document_.reset();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace vx::print
