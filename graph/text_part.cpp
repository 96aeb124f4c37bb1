/*
 * Keeps the process-wide starting values for graph texts and gives text parts their font,
 * alignments, expression and compiled display format. A new part copies its values from
 * g_defaults, which is filled on first use from resources and the product profile. Format text
 * goes through bgrPartSetFormat, which compiles it for the part's data type; bgrPartCompiledFormat
 * compiles again when no block is held, as in a fresh copy. The part owns its compiled block and
 * frees it in dropCompiled.
 */
#include "graph/text_part.h"

#include <cerrno>
#include <cstring>

#include "graph/graph_color.h"
#include "graph/graph_module.h"
#include "platform/base/wide_string.h"
#include "platform/resources/load_string.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/startup/product_profile.h"
#include "runtime/strings/text_numbers.h"

namespace {

constexpr UINT kGeneralFormat = 5191;  // "[General]"
constexpr UINT kDefaultFace = 5192;    // "Tahoma"
constexpr int kFormatTextUnits = 32;
constexpr int kFaceUnits = 64;

constexpr LONG kNormalWeight = 400;
constexpr BYTE kStrokePrecision = 3;
constexpr BYTE kClipPrecision = 48;
constexpr BYTE kProofQuality = 2;
constexpr BYTE kSwissVariable = 38;

// The alignments and autosize get their starting values here and are not touched by
// bgrLoadTextDefaults, so what the setters stored survives a forced reload.
struct TextDefaults {
    LOGFONTW font = {};
    WCHAR formatText[kFormatTextUnits] = {};
    WCHAR compiled[kBgrFormatUnits] = {};
    int32_t hAlign = kBgrAlignLeft;
    int32_t vAlign = kBgrAlignBottom;
    int32_t autosize = 1;
    bool loaded = false;
};

TextDefaults g_defaults;

int compileFor(int32_t dataType, CompiledFormat* out, const WCHAR* text)
{
    switch (dataType) {
    case kBgrTypeKeep:
    case kBgrTypeString:
        return fmtCompileString(out, text, kBgrFormatUnits);
    case kBgrTypeNumber:
        return fmtCompileNumber(out, text, kBgrFormatUnits);
    case kBgrTypeDateTime:
    case kBgrTypeDate:
    case kBgrTypeTime:
        return fmtCompileDateTime(out, text, kBgrFormatUnits);
    default:
        return -1;
    }
}

// A new compiled block for the type, or null when the text does not compile.
CompiledFormat* compiledBlock(const BGRObject* owner, int32_t dataType, const WCHAR* text)
{
    // The block is allocated against the owner, so it must be freed with the same owner; the
    // caller takes it over.
    auto* block =
        static_cast<CompiledFormat*>(bgrAllocZero(kBgrFormatUnits * sizeof(CompiledFormat), owner));
    if (!block)
        return nullptr;
    if (compileFor(dataType, block, text) != FMT_OK) {
        bgrFree(owner, block);
        return nullptr;
    }
    return block;
}

void dropCompiled(BGRTextPart* part)
{
    bgrFree(part, part->compiled);
    // Null marks the format as not compiled, which makes bgrPartCompiledFormat build it again and
    // prevents a second free of the same block.
    part->compiled = nullptr;
}

bool sameIgnoringCase(const WCHAR* a, const WCHAR* b)
{
    if (!a || !b)
        return false;
    return crt::_wcsicmp(a, b) == 0;
}

}  // namespace

int32_t bgrLoadTextDefaults(bool force)
{
    if (g_defaults.loaded && !force)
        return 0;
    // The height is carried over the reset, because bgrSetDefaultFontHeight may have set it before
    // the first load. The other font fields start again, so a forced load replaces a font given to
    // bgrSetDefaultFont except for its height.
    const LONG height = g_defaults.font.lfHeight;
    LOGFONTW& f = g_defaults.font;
    f = {};
    f.lfHeight = height;
    f.lfWeight = kNormalWeight;
    f.lfOutPrecision = kStrokePrecision;
    f.lfClipPrecision = kClipPrecision;
    f.lfQuality = kProofQuality;
    f.lfPitchAndFamily = kSwissVariable;
    WCHAR face[kFaceUnits] = {};
    LoadStringW(bgrStyleInstance(), kDefaultFace, face, kFaceUnits);
    shGetProfileString(u"Graph", u"FontName", face, f.lfFaceName, LF_FACESIZE);
    g_defaults.formatText[0] = 0;
    LoadStringW(bgrStyleInstance(), kGeneralFormat, g_defaults.formatText, kFormatTextUnits);
    if (fmtCompileString(g_defaults.compiled, g_defaults.formatText, kBgrFormatUnits) != FMT_OK)
        std::memset(g_defaults.compiled, 0, sizeof g_defaults.compiled);
    g_defaults.loaded = true;
    return 0;
}

const LOGFONTW* bgrDefaultFont()
{
    bgrLoadTextDefaults(false);
    return &g_defaults.font;
}

const WCHAR* bgrDefaultFormatText()
{
    bgrLoadTextDefaults(false);
    return g_defaults.formatText;
}

const CompiledFormat* bgrDefaultFormat() { return g_defaults.compiled; }

int32_t bgrDefaultHAlign()
{
    bgrLoadTextDefaults(false);
    return g_defaults.hAlign;
}

int32_t bgrDefaultVAlign()
{
    bgrLoadTextDefaults(false);
    return g_defaults.vAlign;
}

int32_t bgrDefaultAutosize()
{
    bgrLoadTextDefaults(false);
    return g_defaults.autosize;
}

int32_t bgrSetDefaultFont(const LOGFONTW* font)
{
    g_defaults.font = *font;
    return 0;
}

// Cuts the text to 31 units plus the closing 0; null stores an empty text.
int32_t bgrSetDefaultFormatText(const WCHAR* text)
{
    size_t n = 0;
    for (; text && text[n] && n + 1 < kFormatTextUnits; ++n)
        g_defaults.formatText[n] = text[n];
    g_defaults.formatText[n] = 0;
    return 0;
}

int32_t bgrSetDefaultHAlign(int32_t value)
{
    g_defaults.hAlign = value;
    return 0;
}

int32_t bgrSetDefaultVAlign(int32_t value)
{
    g_defaults.vAlign = value;
    return 0;
}

int32_t bgrSetDefaultAutosize(int32_t value)
{
    g_defaults.autosize = value;
    return 0;
}

int32_t bgrSetDefaultFontHeight(int32_t height)
{
    g_defaults.font.lfHeight = height;
    return 0;
}

BGRTextPart::BGRTextPart(BGRPlace place, BGRDisp* disp)
    : BGRTextPart(place, disp, (bgrLoadTextDefaults(false), *bgrDefaultFont()))
{
}

BGRTextPart::BGRTextPart(BGRPlace place, BGRDisp* disp, const LOGFONTW& font)
    : BGRDispObject(place, disp ? disp->drawContext : nullptr, disp), format(place),
      expression(place)
{
    bgrLoadTextDefaults(false);
    bgrPartInitDefaults(this, font);
}

// The copy's compiled stays null: a block belongs to the object it was allocated for, so the
// source's cannot be taken over.
BGRTextPart::BGRTextPart(BGRPlace place, const BGRTextPart& source)
    : BGRDispObject(place, source.drawContext, source.disp), hAlign(source.hAlign),
      vAlign(source.vAlign), autosize(source.autosize), font(source.font),
      dataType(source.dataType), format(place, source.format), expression(place, source.expression)
{
    // Without attributes of its own, a colour change in the copy would also show in the source.
    if (source.owned)
        bgrMakeOwnDisp(this, source.disp);
}

BGRTextPart::~BGRTextPart() { dropCompiled(this); }

void bgrPartInitDefaults(BGRTextPart* part, const LOGFONTW& font)
{
    part->hAlign = bgrDefaultHAlign();
    part->vAlign = bgrDefaultVAlign();
    part->autosize = bgrDefaultAutosize();
    part->font = font;
    part->dataType = kBgrTypeString;
    bgrPartSetFormat(part, bgrDefaultFormatText(), kBgrTypeString, true);
    bgrStrSetText(&part->expression, u"");
}

int32_t bgrPartGetAttr(BGRTextPart* part, BGRPartAttr* record)
{
    bgrLoadTextDefaults(false);
    record->textColour = part->disp ? part->disp->first.value : 0;
    record->backColour = part->disp ? part->disp->second.value : 0;
    record->pattern = static_cast<int16_t>(part->disp ? part->disp->pattern : 0);
    record->autosize = part->autosize;
    record->hAlign = part->hAlign;
    record->font = part->font;
    // With autosize on, the record reports 0 as height; only the record's copy of the font
    // changes, the part keeps its own height.
    if (part->autosize)
        record->font.lfHeight = 0;
    record->format = bgrStrGetText(&part->format);
    record->expression = bgrStrGetText(&part->expression);
    return 0;
}

int32_t bgrPartApplyAttr(BGRTextPart* part, const BGRPartAttr* record, int32_t dataType)
{
    part->hAlign = record->hAlign == kBgrAlignCenter || record->hAlign == kBgrAlignRight
        ? record->hAlign
        : kBgrAlignLeft;
    part->autosize = record->autosize;
    part->font = record->font;
    if (record->format)
        bgrPartSetFormat(part, record->format, dataType, true);
    if (record->expression && record->expression != part->expression.text)
        bgrPartSetExpression(part, record->expression);
    // The colours go into attributes of the part's own, so parts that shared the old ones keep
    // theirs. When none can be made, the colours stay as they were and the result is still 0.
    if (BGRDisp* own = bgrMakeOwnDisp(part, part->disp)) {
        bgrDispSetFirstColor(own, record->textColour);
        bgrDispSetSecondColor(own, record->backColour);
        bgrDispSetPattern(own, record->pattern);
    }
    return 0;
}

int32_t bgrPartSetFormat(BGRTextPart* part, const WCHAR* text, int32_t dataType, bool setText)
{
    if (!text)
        return -1;
    if (text == part->format.text && (dataType == kBgrTypeKeep || dataType == part->dataType))
        return 1;
    // The type is stored before the compile, so after -2 the part has the new type with its old
    // text. For example, a string part given type 2 with a text that fails keeps type 2, and
    // bgrPartCompiledFormat then tries the old text as a number format.
    if (dataType != kBgrTypeKeep)
        part->dataType = dataType;
    dropCompiled(part);
    part->compiled = compiledBlock(part, part->dataType, text);
    if (!part->compiled)
        return -2;
    if (setText)
        bgrStrSetText(&part->format, text);
    return 0;
}

int32_t bgrPartCheckFormat(const BGRTextPart* part, const WCHAR* text, int32_t dataType)
{
    if (!text)
        return 0;
    CompiledFormat* block =
        compiledBlock(part, dataType == kBgrTypeKeep ? part->dataType : dataType, text);
    bgrFree(part, block);
    return block ? 1 : 0;
}

const CompiledFormat* bgrPartCompiledFormat(BGRTextPart* part)
{
    static constexpr const WCHAR* kTime = u"[TIME]";
    static constexpr const WCHAR* kGeneral = u"[General]";
    const WCHAR* text = part->format.text;
    // A part whose type has changed may hold the name that fits the other type. Type 2 with
    // "[time]" becomes "[General]", type 5 with "[general]" becomes "[TIME]"; the stored text
    // changes along with the block.
    if (part->dataType != kBgrTypeTime && sameIgnoringCase(text, kTime))
        bgrPartSetFormat(part, kGeneral, part->dataType, true);
    else if (part->dataType == kBgrTypeTime && sameIgnoringCase(text, kGeneral))
        bgrPartSetFormat(part, kTime, part->dataType, true);
    // There is no block after a copy or a failed bgrPartSetFormat; a text that fails here is tried
    // again on the next call.
    if (!part->compiled && part->format.text)
        part->compiled = compiledBlock(part, part->dataType, part->format.text);
    return part->compiled;
}

int32_t bgrPartSetExpression(BGRTextPart* part, const WCHAR* text)
{
    if (!text)
        return -1;
    if (text == part->expression.text)
        return 1;
    bgrStrSetText(&part->expression, text);
    return 0;
}

int32_t bgrReadNumber(double* out, const WCHAR* text)
{
    WCHAR* end = nullptr;
    // errno is cleared first because a successful conversion does not reset it, and an older
    // ERANGE would be taken for this one.
    errno = 0;
    const double value = osWcstod(text, &end);
    if (!end)
        return -1;
    // Anything after the number counts as an error, even a space, and is reported before a range
    // error. The output is written only on success.
    if (*end)
        return -2;
    if (errno == ERANGE)
        return -3;
    *out = value;
    return 0;
}

WCHAR* bgrFormatGeneral(const BGRObject* object, WCHAR* buffer, int32_t size, double number)
{
    if (!buffer || size <= 0)
        return nullptr;
    WCHAR text[kFormatTextUnits] = {};
    // Reads the format from the resource, not from g_defaults, so bgrSetDefaultFormatText has no
    // effect here; it is compiled as a number format for this one call.
    if (LoadStringW(bgrStyleInstance(), kGeneralFormat, text, kFormatTextUnits) <= 0)
        return nullptr;
    CompiledFormat* block = compiledBlock(object, kBgrTypeNumber, text);
    if (!block)
        return nullptr;
    fmtFormatDouble(buffer, size - 1, block, number, FMT_KIND_VALUE);
    bgrFree(object, block);
    return buffer;
}
