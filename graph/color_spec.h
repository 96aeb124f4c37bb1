#pragma once
// One colour with the drawing objects cached for it, and the display
// attributes (three colours and a fill pattern) that graphs, series, data
// points and text parts draw with.

#include <cstdint>

#include "graph/draw_caches.h"
#include "graph/graph_object.h"
#include "graph/ptr_array.h"

class BGRColorSpec : public BGRObject {
public:
    BGRColorSpec(BGRPlace place, BGRDrawContext* context);
    BGRColorSpec(const BGRColorSpec&) = delete;
    ~BGRColorSpec() override;

    // The value as given: an indexed system colour keeps its index here,
    // since the resolved colour holds RGB in those bits.
    uint32_t value = 0;
    uint32_t colour = 0;  // the value as last resolved
    int32_t hatch = 0;    // fill pattern 0 to 6
    BGRCachedBrush* brush = nullptr;
    BGRCachedBrush* monoBrush = nullptr;
    BGRPtrArray pens;      // BGRCachedPen, step 25
    BGRPtrArray monoPens;  // black pens
    BGRDrawContext* drawContext;
};

// Stores the value (resolved): 1 when it equals the stored one; otherwise
// the caches are released and 0.
int32_t bgrColorSetColor(BGRColorSpec* spec, uint32_t value);
int32_t bgrColorSetHatch(BGRColorSpec* spec, int32_t pattern);
// The colour resolved now; a changed resolution drops the cached objects.
uint32_t bgrColorResolved(BGRColorSpec* spec);
HBRUSH bgrColorBrush(BGRColorSpec* spec);
HBRUSH bgrColorBrushFor(BGRColorSpec* spec, bool monochrome);
HPEN bgrColorPen(BGRColorSpec* spec, uint32_t style, bool monochrome);
// Releases both brushes and every pen (from the last); 0.
int32_t bgrColorRelease(BGRColorSpec* spec);

class BGRDisp : public BGRObject {
public:
    BGRDisp(BGRPlace place, BGRDrawContext* context);
    // A copy of the source's colours and pattern on the same context.
    BGRDisp(BGRPlace place, const BGRDisp& source);
    BGRDisp(const BGRDisp&) = delete;

    BGRColorSpec first;
    BGRColorSpec second;
    BGRColorSpec third;
    int32_t pattern = 0;
    BGRDrawContext* drawContext;
};

uint32_t bgrDispFirstColor(BGRDisp* disp);
uint32_t bgrDispSecondColor(BGRDisp* disp);
uint32_t bgrDispThirdColor(BGRDisp* disp);
int32_t bgrDispSetFirstColor(BGRDisp* disp, uint32_t value);
int32_t bgrDispSetSecondColor(BGRDisp* disp, uint32_t value);
int32_t bgrDispSetThirdColor(BGRDisp* disp, uint32_t value);
// 1 when equal; else the pattern becomes the hatch of all three colours; 0.
int32_t bgrDispSetPattern(BGRDisp* disp, int32_t pattern);
