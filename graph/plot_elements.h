#pragma once
// The plain drawing elements a build queues: the graph's background, 2D
// lines (axis lines, tics, grid lines, legend line samples), filled boxes
// (the legend's background and samples), marker symbols and labels (a text
// anchored at a point by its alignments, hit inside its frame).  Each
// draws through its owner's display attributes or a private copy of them.

#include <cstdint>

#include "graph/draw_context.h"
#include "graph/graph_value.h"
#include "graph/symbols.h"

class BGRDisp;
class BGRGraph;

// Element kind codes.
inline constexpr int32_t kBgrMarkerKind = 1;
inline constexpr int32_t kBgrLineKind2D = 4;
inline constexpr int32_t kBgrBoxKind = 6;
inline constexpr int32_t kBgrLabelKind = 7;
inline constexpr int32_t kBgrBackgroundKind = 13;

// Layers (shape depths) of what lies behind everything else: the graph's
// background, then the legend's.
inline constexpr int32_t kBgrBackgroundLayer = 100000;
inline constexpr int32_t kBgrLegendLayer = 99999;

// The common part of the elements below: a hit class, subclass, series and
// data point, and a private display block (owned) when one was given.
class BGRPlotElement : public BGRElement {
public:
    BGRPlotElement(BGRPlace place, BGRDispObject* owner, int32_t hitClass, int32_t layer);
    ~BGRPlotElement() override;
    // The attributes it draws with: its own copy, else those it was given
    // to draw with (a data point's resolved attributes), else its owner's.
    BGRDisp* drawDisp() const;
    // Takes a private copy of the attributes (null: none); false when
    // memory runs out.
    bool copyDisp(const BGRDisp* source);

    int32_t subclass = 0;
    int32_t seriesNumber = 0;
    int32_t pointNumber = 0;
    BGRDisp* privateDisp = nullptr;
    BGRDisp* sourceDisp = nullptr;  // not owned
    // 1: drawn as nothing, still hit-tested.
    int32_t hidden = 0;
    // The shape's depth: the layer, or none.
    int32_t layer;
};

// The whole graph filled with its background colour, framed in its colour
// when the frame flag is set.
class BGRBackgroundElement : public BGRPlotElement {
public:
    explicit BGRBackgroundElement(BGRPlace place, BGRGraph* graph);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrBackgroundKind; }
};

class BGRLineElement : public BGRPlotElement {
public:
    BGRLineElement(BGRPlace place, BGRDispObject* owner, int32_t hitClass, POINT from, POINT to,
        uint32_t style);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrLineKind2D; }

    POINT from;
    POINT to;
    uint32_t style;  // pen style word: style in the low byte, width above
    // Whether a click near the line hits it (lines of the data do; axis
    // and legend lines do not).
    bool hitsNear = false;
};

class BGRBoxElement : public BGRPlotElement {
public:
    BGRBoxElement(BGRPlace place, BGRDispObject* owner, int32_t hitClass, RECT box, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrBoxKind; }

    RECT box;
};

class BGRMarkerElement : public BGRPlotElement {
public:
    BGRMarkerElement(BGRPlace place, BGRDispObject* owner, int32_t hitClass,
        const BGRSymbolBitmap* symbol, RECT box);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrMarkerKind; }

    const BGRSymbolBitmap* symbol;
    RECT box;
};

class BGRLabelElement : public BGRPlotElement {
public:
    // Takes the value.
    BGRLabelElement(BGRPlace place, BGRDispObject* owner, int32_t hitClass, BGRValue* value,
        POINT anchor, int32_t hAlign, int32_t vAlign, RECT frame);
    ~BGRLabelElement() override;
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrLabelKind; }

    BGRValue* value;
    POINT anchor;
    int32_t hAlign;
    int32_t vAlign;
    RECT frame;
};

// Queues the graph's background; 0, -1 when memory runs out.
int32_t bgrQueueBackground(BGRGraph* graph);
// Queues a line in the owner's first colour: the element, or null (a line
// of style 5 queues nothing).
BGRLineElement* bgrQueueLine(
    BGRDispObject* owner, int32_t hitClass, POINT from, POINT to, uint32_t style);
