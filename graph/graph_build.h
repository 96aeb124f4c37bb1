#pragma once
// Building and painting a graph.  A build lays the graph out, queues its
// background, title, legend, axis titles and axes as drawing elements and
// renders them into the drawing context's target; painting goes through an
// off-screen bitmap of the last build, which a repaint of an unchanged
// graph of unchanged size only copies.  Printing and metafiles draw
// directly; the clipboard gets a copy of the bitmap.

#include <cstdint>

#include "platform/base/handles.h"

class BGRGraph;

// One build into the drawing context's reference and target DCs; 0.  A
// layout without room leaves the axes out.
int32_t bgrBuild(BGRGraph* graph);
// Paints through the bitmap at (x, y), building it when it is missing or
// out of date; a size that differs from the graph's becomes its size.
// Without a bitmap it draws directly.  0.
int32_t bgrPaint(BGRGraph* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);
// Builds directly into the target with its viewport origin at (x, y),
// measuring on the reference; the bitmap and the rebuild mark stay.  0.
int32_t bgrDraw(BGRGraph* graph, HDC reference, HDC target, int32_t x, int32_t y, int32_t width,
    int32_t height);
// Builds into the bitmap (made compatible with the DC when missing): 0;
// -1 when no bitmap can be made (the graph stays marked).
int32_t bgrDrawToBitmap(BGRGraph* graph, HDC dc);
// Puts a copy of the drawing on the clipboard as a bitmap: 0; -1 when the
// drawing cannot be made; -2 when the clipboard cannot be opened or does
// not take the bitmap.
int32_t bgrCopyToClipboard(BGRGraph* graph);
