#pragma once
// Graph text parts: the title, axis labels and values, legend entries, pie
// labels and series names, each with a font, colours, alignments, an
// autosize flag, a display expression and a display format compiled by the
// data type of the values it shows; and the process-wide defaults new parts
// start from.

#include <cstdint>

#include "graph/disp_object.h"
#include "graph/graph_string.h"
#include "platform/gdi/gdi.h"
#include "runtime/format/compiled_format.h"

// Format data types.
inline constexpr int32_t kBgrTypeKeep = 0;
inline constexpr int32_t kBgrTypeString = 1;
inline constexpr int32_t kBgrTypeNumber = 2;
inline constexpr int32_t kBgrTypeDateTime = 3;
inline constexpr int32_t kBgrTypeDate = 4;
inline constexpr int32_t kBgrTypeTime = 5;

// Whether a data type holds date-times (3 to 5).
inline bool bgrIsDateTimeType(int32_t type)
{
    return type >= kBgrTypeDateTime && type <= kBgrTypeTime;
}

// Alignments.
inline constexpr int32_t kBgrAlignLeft = 0;
inline constexpr int32_t kBgrAlignCenter = 1;
inline constexpr int32_t kBgrAlignRight = 2;
inline constexpr int32_t kBgrAlignTop = 0;
inline constexpr int32_t kBgrAlignBottom = 1;
inline constexpr int32_t kBgrAlignBaseline = 2;
// An alignment argument that takes the part's own.
inline constexpr int32_t kBgrOwnersValue = 88;
inline constexpr int32_t kBgrNone = 99;

// Units of a compiled format block (1024 bytes).
inline constexpr int kBgrFormatUnits = 512;

class BGRTextPart : public BGRDispObject {
public:
    // A part sharing the display attributes, with the default font (or the
    // given one) and the default alignments, autosize and format.
    BGRTextPart(BGRPlace place, BGRDisp* disp);
    BGRTextPart(BGRPlace place, BGRDisp* disp, const LOGFONTW& font);
    // A copy (for a series or a copied graph): alignments, autosize, font,
    // data type, format and expression texts; the source's own attributes
    // copied as the copy's own, shared ones shared; the format is compiled
    // again on first use.
    BGRTextPart(BGRPlace place, const BGRTextPart& source);
    BGRTextPart(const BGRTextPart&) = delete;
    ~BGRTextPart() override;
    int32_t kind() const override { return kBgrKindTextPart; }

    int32_t hAlign = kBgrAlignLeft;
    int32_t vAlign = kBgrAlignBottom;
    int32_t autosize = 1;
    LOGFONTW font = {};
    int32_t dataType = kBgrTypeString;
    BGRString format;
    BGRString expression;
    CompiledFormat* compiled = nullptr;  // kBgrFormatUnits, or null
};

// The part attribute record the report's graph control exchanges.
struct BGRPartAttr {
    uint32_t textColour;
    uint32_t backColour;  // 0x20000000: transparent
    int16_t pattern;
    int32_t autosize;
    int32_t hAlign;  // 1 center, 2 right, anything else left
    LOGFONTW font;
    const WCHAR* format;      // null leaves the format
    const WCHAR* expression;  // null leaves the expression
};

// Loads the defaults when not loaded yet or when forced: the face name
// ("Tahoma", or [Graph] "FontName" of the product ini) and the "[General]"
// format; 0.
int32_t bgrLoadTextDefaults(bool force);
const LOGFONTW* bgrDefaultFont();
const WCHAR* bgrDefaultFormatText();
const CompiledFormat* bgrDefaultFormat();
int32_t bgrDefaultHAlign();
int32_t bgrDefaultVAlign();
int32_t bgrDefaultAutosize();
int32_t bgrSetDefaultFont(const LOGFONTW* font);
int32_t bgrSetDefaultFormatText(const WCHAR* text);
int32_t bgrSetDefaultHAlign(int32_t value);
int32_t bgrSetDefaultVAlign(int32_t value);
int32_t bgrSetDefaultAutosize(int32_t value);
// The height new parts' fonts start with (the graph's height / 20).
int32_t bgrSetDefaultFontHeight(int32_t height);

// Alignments, autosize and format from the defaults, the font copied, data
// type 1, empty expression.
void bgrPartInitDefaults(BGRTextPart* part, const LOGFONTW& font);
// Fills the record from the part (its font height 0 when autosize is on); 0.
int32_t bgrPartGetAttr(BGRTextPart* part, BGRPartAttr* record);
// Applies the record (data type 0 keeps the part's); 0.
int32_t bgrPartApplyAttr(BGRTextPart* part, const BGRPartAttr* record, int32_t dataType);
// Compiles and keeps the format: -1 for null text; 1 when it is the part's
// own text and the type is 0 or unchanged; -2 when it does not compile for
// the type (the compiled format is gone, the text kept); 0, the text stored
// when setText.
int32_t bgrPartSetFormat(BGRTextPart* part, const WCHAR* text, int32_t dataType, bool setText);
// 1 when the text compiles for the type (0: the part's), else 0.
int32_t bgrPartCheckFormat(const BGRTextPart* part, const WCHAR* text, int32_t dataType);
// The compiled format after the "[General]"/"[TIME]" exchange; null when it
// does not compile.
const CompiledFormat* bgrPartCompiledFormat(BGRTextPart* part);
// -1 for null; 1 when it is the part's own text; else stored, 0.
int32_t bgrPartSetExpression(BGRTextPart* part, const WCHAR* text);

// Reads a number: 0; -1 without end, -2 when characters follow, -3 out of
// range.
int32_t bgrReadNumber(double* out, const WCHAR* text);
// The number in the "[General]" format into the buffer; the buffer, or null.
WCHAR* bgrFormatGeneral(const BGRObject* object, WCHAR* buffer, int32_t size, double number);
