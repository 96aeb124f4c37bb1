#pragma once
// The display-object base of the graph, its series, data points and text
// parts: the drawing context whose caches serve its colours, its display
// attributes (shared from its parent until it changes one) and the drawing
// elements made for it.

#include <cstdint>

#include "graph/color_spec.h"
#include "graph/graph_object.h"

class BGRElement;

// Display-object kinds.
inline constexpr int32_t kBgrKindGraph = 0;
inline constexpr int32_t kBgrKindSeries = 1;
inline constexpr int32_t kBgrKindDataPoint = 2;
inline constexpr int32_t kBgrKindTextPart = 50;

class BGRDispObject : public BGRObject {
public:
    BGRDispObject(BGRPlace place, BGRDrawContext* context, BGRDisp* shared);
    BGRDispObject(const BGRDispObject&) = delete;
    // Deletes the owned attributes and every drawn element.
    ~BGRDispObject() override;
    virtual int32_t kind() const = 0;

    BGRDrawContext* drawContext;
    BGRDisp* disp;
    BGRElement* drawnElements = nullptr;  // head of the owner's list
    bool owned = false;
    bool release = true;
};

// Gives the object attributes of its own: a copy of the source when it
// shares them, else its own take the source's colours and pattern.  The
// object's attributes, or null when none can be made.
BGRDisp* bgrMakeOwnDisp(BGRDispObject* object, const BGRDisp* source);
// Makes the attributes own (a copy of the shared ones), then sets the first
// or second colour or the pattern: 1 unchanged, 0 changed, -1 without
// attributes.
int32_t bgrSetFirstColor(BGRDispObject* object, uint32_t value);
int32_t bgrSetSecondColor(BGRDispObject* object, uint32_t value);
int32_t bgrSetObjPattern(BGRDispObject* object, int32_t pattern);
