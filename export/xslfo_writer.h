#pragma once
// RFXSLFO: the XSL-FO document writer.  It turns the drawing requests of
// the XSL-FO renderer (xslfo_renderer.h) into XSL-FO 1.0 text with SVG
// marks, appended to one of three builders: the body flow, the static
// content of the first header band (region-before) and that of the footer
// band (region-after).  At the end the renderer asks for the preamble (the
// page masters sized from what was measured), the two static contents and
// the body, in that order, on the output builder.
//
// While the writer lives the report's four resolutions are 1000, so every
// length the engine converts arrives in thousandths of an inch; the
// writer puts the report's own values back (and marks the cached attribute
// values stale both ways) when it goes, on every path.
//
// Every text and attribute value is escaped for its XML context and
// characters XML cannot hold are left out.  The page elements (the page
// number and the page count) are written only through writePageElement,
// never read out of a text, so no value can forge one; the page count and
// the start of a fresh page sequence are marks that only the writer
// produces and the end of the document resolves.
//
// The document is one that a formatter checking the XSL-FO rules takes:
// region-before precedes region-after in a page master, a mark or a line
// (an inline foreign object) stands in a block of its own inside its box,
// every table cell holds a block, and a body flow without any control gets
// an empty block.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "runtime/strings/str_buf.h"
#include "web/render/unit_resolution_scope.h"

struct RFReportRecord;
struct RFRenderCell;

// The sections a drawing operation appends to.
inline constexpr int16_t RF_XSLFO_REGION_BEFORE = 1;
inline constexpr int16_t RF_XSLFO_BODY = 2;
inline constexpr int16_t RF_XSLFO_REGION_AFTER = 4;

// Line-break modes of the text operations.
inline constexpr int32_t RF_XSLFO_BREAK_NONE = 0;
inline constexpr int32_t RF_XSLFO_BREAK_BEFORE = 1;
inline constexpr int32_t RF_XSLFO_BREAK_AFTER = 2;

// The page elements a computed field can show.
enum class RFXslFoPageElement { Number, Count };

// The breaks one page sequence holds before a fresh one starts.
inline constexpr int32_t RF_XSLFO_BREAKS_PER_SEQUENCE = 30;

// Marks only the writer writes, which the end of the document resolves.
inline constexpr char16_t RF_XSLFO_FRESH_PAGE[] = u"<fo:freshpage/>";
inline constexpr char16_t RF_XSLFO_PAGE_COUNT[] = u"<fo:page-count/>";

class RFXSLFO {
public:
    // `gridLike` has no effect on the output.
    RFXSLFO(RFReportRecord* report, bool gridLike);
    ~RFXSLFO();
    RFXSLFO(const RFXSLFO&) = delete;
    RFXSLFO& operator=(const RFXSLFO&) = delete;

    // A length in thousandths of an inch as a length text: "8.500in", or
    // the bare number in a report measured in pixels.
    std::u16string formatLength(int32_t value) const;
    // An RGB value (red in the low byte) as "#rrggbb"; "silver" for
    // anything at or above 0x1000000.
    static std::u16string colorText(uint32_t value);

    // The preamble on `out`: XML declaration, root, the page masters
    // "first" and "rest" (page width W, page height H and footer extent F
    // in thousandths of an inch) and the page-sequence master "psmRF",
    // and the start of the page sequence.
    void writeDocumentStart(
        ShStrBuf* out, int32_t pageWidth, int32_t pageHeight, int32_t footerExtent) const;
    void beginBody();
    void beginRegionAfter();
    void endRegionAfter();
    void beginRegionBefore();
    void endRegionBefore();
    // The two static contents, region-before first, on `out`.
    void appendStaticContent(ShStrBuf* out) const;
    // Closes the flow, the page sequence and the root, then appends the
    // body to `out`.
    void writeDocumentEnd(ShStrBuf* out);
    // What ends the page sequence and opens the next one, with both static
    // contents again.
    std::u16string newPageSequenceText() const;

    // A forced page break: a break-before block, or after 30 of them in a
    // page sequence a fresh page sequence (in the body; elsewhere a break
    // block).
    void pageBreak();

    void openBox(const RFRenderCell* cell);
    void closeBox();
    // The text in a block with the cell's font attributes; nothing for no
    // text.
    void writeTextBlock(const WCHAR* text, const RFRenderCell* cell, int32_t mode);
    // A page element in a block with the cell's font attributes.
    void writePageElement(RFXslFoPageElement element, const RFRenderCell* cell);
    // The text escaped, with CR LF before (mode 1), after (2) or both (3).
    void writeEscapedText(const WCHAR* text, int32_t codePage, int32_t mode);
    void newLine();

    void writePicture(const WCHAR* file, int32_t height, int32_t width, const RFRenderCell* cell);
    void writePictureButton(
        const WCHAR* id, const WCHAR* file, const WCHAR* label, RFRenderCell* cell);
    void writeButton(const WCHAR* id, const WCHAR* label, RFRenderCell* cell);
    // The size of a check or radio mark in thousandths of an inch.
    int32_t markSize(const RFRenderCell* cell, bool threeD, bool scale) const;
    void writeCheckMark(const WCHAR* id, const WCHAR* value, const RFRenderCell* cell, bool checked,
        bool threeD, bool scale);
    void writeRadioMark(const WCHAR* id, const WCHAR* value, const RFRenderCell* cell, bool checked,
        bool threeD, bool scale);
    void writeLine(const RFRenderCell* cell);

    int16_t section() const { return section_; }
    int32_t breaksInSequence() const { return breaks_; }

private:
    ShStrBuf* current();
    void append(std::u16string_view text);
    void appendLine(std::u16string_view text);
    // Gives the open flow or static content (begun by `start`) an empty
    // block when it holds no element.
    void ensureBlock(std::u16string_view start);
    void attribute(std::u16string_view name, std::u16string_view value);
    void lengthAttribute(std::u16string_view name, int32_t value);
    void writeBoxAttributes(const RFRenderCell& cell, bool silver = false);
    void writeBackground(const RFRenderCell& cell);
    void writeFontAttributes(const RFRenderCell& cell);
    void writeBorderStyle(int16_t code);
    void openPositioningTable(
        const RFRenderCell& cell, int32_t width, int32_t height, bool cellHeight);
    void closePositioningTable();
    void writeMark(const RFRenderCell* cell, bool checked, bool threeD, bool scale, bool radio);

    RFReportRecord* report_;
    // Gives the report its own resolutions back when the writer goes.
    RFUnitResolutionScope resolutions_;
    ShStrBuf body_{};
    ShStrBuf after_{};
    ShStrBuf before_{};
    int16_t section_ = RF_XSLFO_BODY;
    int32_t breaks_ = 0;
};
