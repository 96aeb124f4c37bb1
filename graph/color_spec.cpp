/*
 * Turns stored colour values into brushes and pens, fetched from the draw context on first use and
 * held until the colour or hatch changes. Every request for a brush or pen first resolves the
 * colour again, which drops held objects if the result differs. Colour and monochrome objects are
 * kept apart, so switching between the two discards nothing. A display object groups three such
 * colours and gives them one common pattern.
 */
#include "graph/color_spec.h"

#include "graph/draw_context.h"
#include "graph/graph_color.h"

BGRColorSpec::BGRColorSpec(BGRPlace place, BGRDrawContext* context)
    : BGRObject(place), pens(place, kBgrPenStep), monoPens(place, kBgrPenStep), drawContext(context)
{
}

BGRColorSpec::~BGRColorSpec() { bgrColorRelease(this); }

// Gives back the references and empties the slots, so the next request fetches new objects. It can
// be repeated, as released brushes are set to null and the pen arrays cleared.
int32_t bgrColorRelease(BGRColorSpec* spec)
{
    for (BGRCachedBrush** brush : {&spec->brush, &spec->monoBrush}) {
        if (*brush)
            bgrNodeRelease(*brush);
        *brush = nullptr;
    }
    for (BGRPtrArray* pens : {&spec->pens, &spec->monoPens}) {
        for (int32_t i = pens->count; i >= 1; --i) {
            if (auto* pen = static_cast<BGRCachedPen*>(bgrPtrArrayGet(pens, i)))
                bgrNodeRelease(pen);
        }
        bgrPtrArrayClear(pens);
    }
    return 0;
}

int32_t bgrColorSetColor(BGRColorSpec* spec, uint32_t value)
{
    const uint32_t colour = bgrResolveColor(value);
    // Both must match: the same value can resolve to another colour than last time, and the held
    // objects would then be outdated.
    if (value == spec->value && colour == spec->colour)
        return 1;
    spec->value = value;
    spec->colour = colour;
    bgrColorRelease(spec);
    return 0;
}

int32_t bgrColorSetHatch(BGRColorSpec* spec, int32_t pattern)
{
    if (pattern == spec->hatch)
        return 1;
    spec->hatch = pattern;
    bgrColorRelease(spec);
    return 0;
}

uint32_t bgrColorResolved(BGRColorSpec* spec)
{
    const uint32_t colour = bgrResolveColor(spec->value);
    if (colour != spec->colour) {
        spec->colour = colour;
        bgrColorRelease(spec);
    }
    return colour;
}

HBRUSH bgrColorBrush(BGRColorSpec* spec)
{
    // Resolving comes before the test of the held brush, because it may release that brush and set
    // it to null.
    const uint32_t colour = bgrColorResolved(spec);
    if (!spec->brush && spec->drawContext)
        spec->brush = bgrCacheBrush(spec->drawContext, colour & kBgrRgbMask, spec->hatch);
    return spec->brush ? spec->brush->handle.get() : nullptr;
}

HBRUSH bgrColorBrushFor(BGRColorSpec* spec, bool monochrome)
{
    if (!monochrome)
        return bgrColorBrush(spec);
    const uint32_t colour = bgrColorResolved(spec);
    if (!spec->monoBrush && spec->drawContext) {
        // Transparent and white both become solid white; every other colour is drawn in black and
        // told apart by its hatch.
        if ((colour & kBgrTransparent) || (colour & kBgrRgbMask) == kBgrWhite) {
            spec->monoBrush = bgrCacheBrush(spec->drawContext, kBgrWhite, kBgrSolid);
        } else {
            // A hatch set on the spec wins; only a solid fill takes one derived from the colour.
            const int32_t hatch = spec->hatch != kBgrSolid ? spec->hatch : bgrHatchForColor(colour);
            spec->monoBrush = bgrCacheBrush(spec->drawContext, kBgrBlack, hatch);
        }
    }
    return spec->monoBrush ? spec->monoBrush->handle.get() : nullptr;
}

// Looks for a held pen by style alone. That is enough because all pens in one array share a
// colour: black in the monochrome one, the resolved colour in the other, which is emptied when
// that colour changes.
HPEN bgrColorPen(BGRColorSpec* spec, uint32_t style, bool monochrome)
{
    const uint32_t colour = bgrColorResolved(spec);
    BGRPtrArray* pens = monochrome ? &spec->monoPens : &spec->pens;
    const uint32_t penColour = monochrome ? kBgrBlack : colour & kBgrRgbMask;
    int32_t found = 0;
    for (int32_t i = pens->count; i >= 1 && !found; --i) {
        auto* pen = static_cast<BGRCachedPen*>(bgrPtrArrayGet(pens, i));
        if (pen && pen->style == style) {
            if (pen->handle)
                return pen->handle.get();
            // A pen without a handle is remembered by its 1-based index, so 0 can mean that none
            // was found; its slot is reused below.
            found = i;
        }
    }
    if (!spec->drawContext)
        return nullptr;
    BGRCachedPen* pen = bgrCachePen(spec->drawContext, penColour, style);
    if (!pen)
        return nullptr;
    // The old pen is released only after its replacement has been obtained, so a failed request
    // leaves the array as it was.
    if (found) {
        bgrNodeRelease(static_cast<BGRCachedPen*>(bgrPtrArrayGet(pens, found)));
        bgrPtrArraySet(pens, found, pen);
    } else if (!bgrPtrArrayInsert(pens, pen, 0)) {
        bgrNodeRelease(pen);
        return nullptr;
    }
    return pen->handle.get();
}

BGRDisp::BGRDisp(BGRPlace place, BGRDrawContext* context)
    : BGRObject(place), first(place, context), second(place, context), third(place, context),
      drawContext(context)
{
}

// Copies values and resolved colours but no brushes or pens: the new object starts with empty
// caches and fetches its own. All three hatches come from the source's pattern, not from its
// separate colours.
BGRDisp::BGRDisp(BGRPlace place, const BGRDisp& source) : BGRDisp(place, source.drawContext)
{
    first.value = source.first.value;
    first.colour = source.first.colour;
    second.value = source.second.value;
    second.colour = source.second.colour;
    third.value = source.third.value;
    third.colour = source.third.colour;
    first.hatch = second.hatch = third.hatch = source.pattern;
    pattern = source.pattern;
}

// These getters take a non-const object because resolving may update the stored colour and release
// held brushes and pens.
uint32_t bgrDispFirstColor(BGRDisp* disp) { return bgrColorResolved(&disp->first); }
uint32_t bgrDispSecondColor(BGRDisp* disp) { return bgrColorResolved(&disp->second); }
uint32_t bgrDispThirdColor(BGRDisp* disp) { return bgrColorResolved(&disp->third); }
int32_t bgrDispSetFirstColor(BGRDisp* disp, uint32_t value)
{
    return bgrColorSetColor(&disp->first, value);
}
int32_t bgrDispSetSecondColor(BGRDisp* disp, uint32_t value)
{
    return bgrColorSetColor(&disp->second, value);
}
int32_t bgrDispSetThirdColor(BGRDisp* disp, uint32_t value)
{
    return bgrColorSetColor(&disp->third, value);
}

int32_t bgrDispSetPattern(BGRDisp* disp, int32_t pattern)
{
    if (pattern == disp->pattern)
        return 1;
    // Each colour whose hatch changes drops its brushes and pens, so later drawing uses the new
    // pattern.
    for (BGRColorSpec* spec : {&disp->first, &disp->second, &disp->third})
        bgrColorSetHatch(spec, pattern);
    disp->pattern = pattern;
    return 0;
}
