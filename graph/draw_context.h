#pragma once
// A graph's drawing context: the elements built from its series, axes,
// texts and legend, the shapes they are drawn as, the caches of drawing
// objects, and the two depth-sorted draw lists the shapes are painted from,
// back to front.

#include <cstdint>

#include "graph/dc_state.h"
#include "graph/list_node.h"

class BGRDispObject;
class BGRDrawContext;
class BGRElement;
class BGRGraph;
class BGRProjector;

// A shape without depth.
inline constexpr int32_t kBgrNoDepth = -99999;
// An element code that asks the owner's kind in its place.
inline constexpr int32_t kBgrCodeOfOwner = 51;
// Shapes of this kind, depth-ordered and counted, are drawn by their
// element, not from the draw lists.
inline constexpr int32_t kBgrShapeKindDrawnByElement = 5;

// The pass machine's states.
enum BGRPass : int32_t {
    kBgrPassDone = 0,
    kBgrPassDraw = 1,
    kBgrPassPrepare = 2,
    kBgrPassRebuild = 3,
    kBgrPassClear = 4,
    kBgrPassContinue = 5,
};

class BGRShape : public BGRListNode {
public:
    BGRShape(BGRPlace place, BGRElement* element);
    ~BGRShape() override;
    virtual void draw(HDC reference, HDC target, BGRDCState* state) = 0;
    virtual int32_t kind() const = 0;
    virtual bool depthOrdered() const { return false; }
    virtual void prepare() { }
    virtual bool hitTest(POINT point) const = 0;
    // Draws the shape of the draw-list entry, with the shapes after it that
    // draw as one with it; the entry after the last one drawn.
    virtual BGRListNode* drawFrom(BGRListNode* entry, HDC reference, HDC target, BGRDCState* state)
    {
        draw(reference, target, state);
        return entry->next;
    }

    BGRElement* element;
    int32_t depth = kBgrNoDepth;
    int32_t positionA = 0;  // first position key
    int32_t positionC = 0;  // second position key
    int32_t count = 0;
    // The element's shape list.
    BGRShape* elementNext = nullptr;
    BGRShape* elementPrevious = nullptr;
};

class BGRElement : public BGRListNode {
public:
    // Links at the head of the context's elements and at the end of the
    // owner's drawn elements.
    BGRElement(BGRPlace place, BGRDrawContext* context, BGRDispObject* owner, int32_t code,
        int32_t style1, int32_t style2, int32_t depth);
    // Destroys its shapes and leaves both lists.
    ~BGRElement() override;
    // Makes the element's shapes (drawn at once with drawNow).
    virtual void buildShapes(bool drawNow) = 0;
    virtual int32_t draw() { return 0; }
    virtual int32_t kind() const = 0;

    BGRDrawContext* drawContext;
    BGRDispObject* owner;
    int32_t code;
    int32_t style1;
    int32_t style2;
    int32_t depth;
    BGRShape* shapes = nullptr;
    // The owner's drawn-element list.
    BGRElement* ownerNext = nullptr;
    BGRElement* ownerPrevious = nullptr;
};

// One entry of a draw list.
class BGRDrawEntry : public BGRListNode {
public:
    BGRDrawEntry(BGRPlace place, BGRShape* shape) : BGRListNode(place, nullptr, true), shape(shape)
    {
    }
    BGRShape* shape;
};

class BGRDrawContext : public BGRObject {
public:
    BGRDrawContext(BGRPlace place, BGRGraph* graph);
    BGRDrawContext(const BGRDrawContext&) = delete;
    ~BGRDrawContext() override;

    BGRGraph* graph;
    HDC reference = nullptr;
    HDC target = nullptr;
    BGRListNode* pens = nullptr;
    BGRListNode* brushes = nullptr;
    BGRListNode* symbols = nullptr;
    BGRListNode* elements = nullptr;
    BGRListNode* shapes = nullptr;
    BGRListNode* flatList = nullptr;    // draw list 1
    BGRListNode* sortedList = nullptr;  // draw list 2
    int32_t pass = kBgrPassClear;
    // The 3D projection of the last build of a 3D graph (owned), or none.
    BGRProjector* projector = nullptr;
};

// Destroys both draw lists, every element and every shape; 0.
int32_t bgrClearDrawContext(BGRDrawContext* context);
// Runs the pass machine from `pass` (5: from the current state); 1 after
// the clear, else 0.
int32_t bgrDrawPasses(BGRDrawContext* context, int32_t pass);
// Inserts the shape into draw list 1 (by depth, greatest first); 0.
int32_t bgrInsertFlat(BGRDrawContext* context, BGRShape* shape);
// Inserts the shape into draw list 2 (by depth, then by position); 0.
int32_t bgrInsertSorted(BGRDrawContext* context, BGRShape* shape);
// Destroys every entry of both lists that holds the shape; 0.
int32_t bgrRemoveDrawEntries(BGRDrawContext* context, BGRShape* shape);
// Sorts the element's shapes in again and draws them at once; 0.
int32_t bgrRedrawElement(BGRElement* element);
// The element of the last shape (list 1, then list 2, each from its end)
// whose hit test takes the point: 0; -1 and null when none.
int32_t bgrHitTest(BGRDrawContext* context, POINT point, BGRElement** out);
// The same, leaving `out` as it was without a hit.
int32_t bgrHitTestKeep(BGRDrawContext* context, POINT point, BGRElement** out);
// The element's code, or its owner's kind for code 51.
int32_t bgrElementCode(const BGRElement* element);
// The first element of the owner's drawn elements with that code, or null.
BGRElement* bgrFindElementByCode(BGRDispObject* owner, int32_t code);
// Appends to the owner's list: 1 when it is there already, else 0.
int32_t bgrOwnerAddElement(BGRDispObject* owner, BGRElement* element);
// Unlinks from the owner's list: 1 when it is not there, else 0.
int32_t bgrOwnerRemoveElement(BGRDispObject* owner, BGRElement* element);
// Destroys every element of the owner's list; 0.
int32_t bgrDeleteElements(BGRDispObject* owner);
// Destroys every shape of the element; 0.
int32_t bgrDeleteSubShapes(BGRElement* element);
// 1 when the shape is depth-ordered and counted.
int32_t bgrElementIs3D(const BGRShape* shape);
