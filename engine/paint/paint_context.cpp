/*
 * Sets up the painter's record of what the device was last given, and owns the life of the
 * report's cache of drawing objects. The cache is allocated on first request and hangs on the
 * report's output state. Freeing it empties the structure but leaves it in place, so the next
 * request gets the same one back.
 */
#include "engine/paint/paint_context.h"

#include <cstring>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/layout/output_state_of.h"
#include "engine/paint/paint_objects.h"
#include "engine/paint/picture_drawing.h"

RFPaintContext rfPaintContextFor(HDC dc)
{
    RFPaintContext context{};
    context.dc = dc;
    rfPaintContextForget(&context);
    return context;
}

void rfPaintContextForget(RFPaintContext* context)
{
    // Background colours are compared as 24-bit values and modes as 0 or 1, so -1 matches neither
    // and the next value is sent to the device.
    context->backgroundColor = -1;
    context->textColor = -1;
    context->backgroundMode = -1;
    context->font = nullptr;
    context->pen = nullptr;
    context->brush = nullptr;
}

RFPaintCache* rfPaintCacheOf(RFReportRecord* report)
{
    RFOutputState* output = rfOutputStateOf(report);
    if (!output)
        return nullptr;
    if (!output->paint) {
        auto* cache =
            static_cast<RFPaintCache*>(memAlloc(report->context, sizeof(RFPaintCache), nullptr));
        if (!cache)
            return nullptr;
        // Zeroed memory is a valid empty cache: null lists, no animations, focus kind 0.
        std::memset(cache, 0, sizeof *cache);
        output->paint = cache;
    }
    return output->paint;
}

void rfPaintCacheFree(RFReportRecord* report)
{
    RFPaintCache* cache = report && report->output ? report->output->paint : nullptr;
    if (!cache)
        return;
    // The handles go first, while the nodes that hold them can still be walked.
    rfFreeGdiCache(report, 0);
    if (RFPictureDrawing* pictures = rfPictureDrawing())
        for (int32_t i = 0; i < cache->animationCount; ++i)
            if (cache->animations[i].picture)
                pictures->Free(cache->animations[i].picture);
    MemContext* memory = report->context;
    for (RFFontNode* f = cache->fonts; f;) {
        RFFontNode* next = f->next;
        memFree(memory, f);
        f = next;
    }
    for (RFBrushNode* b = cache->brushes; b;) {
        RFBrushNode* next = b->next;
        memFree(memory, b);
        b = next;
    }
    for (RFPenNode* p = cache->pens; p;) {
        RFPenNode* next = p->next;
        memFree(memory, p);
        p = next;
    }
    memFree(memory, cache->animations);
    // The row focus indicator is a setting of the report, not a cached
    // object: it stays.
    const int16_t kind = cache->focusKind;
    const int16_t x = cache->focusX;
    const uint16_t y = cache->focusY;
    HBITMAP bitmap = cache->focusBitmap;
    // Clears noCache too, along with the list heads that now point to freed nodes; only the four
    // focus fields are put back.
    std::memset(cache, 0, sizeof *cache);
    cache->focusKind = kind;
    cache->focusX = x;
    cache->focusY = y;
    cache->focusBitmap = bitmap;
}
