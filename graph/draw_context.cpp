/*
 * Turns elements into shapes, shapes into draw-list entries, and entries into painted output.
 * bgrDrawPasses steps through rebuild, prepare and draw; prepare fills the two draw lists, and
 * draw paints the sorted list and then the flat one, so flat shapes end up on top. Hit testing
 * walks the same lists backwards to find the topmost shape first. Entries hold bare shape
 * pointers, so they have to go before their shapes do. Elements sit in the context's list and, if
 * they have one, in their owner's list, and their destructors undo the owner's links.
 */
#include "graph/draw_context.h"

#include <algorithm>
#include <vector>

#include "graph/disp_object.h"
#include "graph/graph.h"
#include "graph/projector.h"

BGRShape::BGRShape(BGRPlace place, BGRElement* element)
    : BGRListNode(place, &element->drawContext->shapes, false), element(element)
{
    // The element's shapes, newest first.
    elementNext = element->shapes;
    if (element->shapes)
        element->shapes->elementPrevious = this;
    element->shapes = this;
}

// Reads the element to move its list head on, so a shape has to be destroyed while its element
// still exists.
BGRShape::~BGRShape()
{
    if (elementNext)
        elementNext->elementPrevious = elementPrevious;
    if (elementPrevious)
        elementPrevious->elementNext = elementNext;
    else if (element && element->shapes == this)
        element->shapes = elementNext;
}

BGRElement::BGRElement(BGRPlace place, BGRDrawContext* context, BGRDispObject* owner, int32_t code,
    int32_t style1, int32_t style2, int32_t depth)
    : BGRListNode(place, &context->elements, false), drawContext(context), owner(owner), code(code),
      style1(style1), style2(style2), depth(depth)
{
    if (owner)
        bgrOwnerAddElement(owner, this);
}

BGRElement::~BGRElement()
{
    // The shapes go first, since removing their draw entries needs the drawing context, which
    // therefore has to outlive its elements.
    bgrDeleteSubShapes(this);
    if (owner)
        bgrOwnerRemoveElement(owner, this);
}

BGRDrawContext::BGRDrawContext(BGRPlace place, BGRGraph* graph) : BGRObject(place), graph(graph) { }

BGRDrawContext::~BGRDrawContext()
{
    bgrClearDrawContext(this);
    bgrDestroyList(&pens);
    bgrDestroyList(&brushes);
    bgrDestroyList(&symbols);
    delete projector;
}

// The order matters: the draw entries point at shapes, and the elements delete their own shapes,
// whose destructors still read the element. With both draw lists already empty, the elements find
// no entries left to remove.
int32_t bgrClearDrawContext(BGRDrawContext* context)
{
    bgrDestroyList(&context->flatList);
    bgrDestroyList(&context->sortedList);
    bgrDestroyList(&context->elements);
    bgrDestroyList(&context->shapes);
    return 0;
}

int32_t bgrInsertFlat(BGRDrawContext* context, BGRShape* shape)
{
    auto* entry = bgrNew<BGRDrawEntry>(context, shape);
    if (!entry)
        return 0;
    // A shape without depth skips the search and goes to the tail. The others go before the first
    // smaller depth: 20 added to 30, 20, 10 lands behind the equal 20 and before 10. The no-depth
    // value is below ordinary depths, so entries without depth stay at the back.
    if (shape->depth != kBgrNoDepth) {
        for (BGRListNode* n = context->flatList; n; n = n->next) {
            if (static_cast<BGRDrawEntry*>(n)->shape->depth < shape->depth) {
                bgrNodeLinkBeside(entry, n, true);
                return 0;
            }
        }
    }
    bgrNodeLinkTail(entry, &context->flatList);
    return 0;
}

namespace {

// Whether the new shape goes before the entry's shape in draw list 2 (else
// the walk moves on).
bool goesBefore(const BGRShape* added, const BGRShape* held, bool pie)
{
    // Depth decides only when both shapes have one and the two differ; otherwise the position keys
    // do.
    if (added->depth != kBgrNoDepth && held->depth != kBgrNoDepth) {
        if (added->depth < held->depth)
            return false;
        if (added->depth > held->depth)
            return true;
    }
    const int32_t a = added->positionA, c = added->positionC;
    const int32_t e = held->positionA, f = held->positionC;
    // Outside pies the larger C goes first, then the larger A, and a full tie lands behind the
    // held shape. Pies compare A first, and a full tie goes before it. With A 2 and C 5 added
    // against A 9 and C 4 held, the new shape goes before it, but in a pie the walk moves on.
    if (!pie)
        return f < c || (f == c && e < a);
    return e < a || (e == a && c >= f);
}

}  // namespace

int32_t bgrInsertSorted(BGRDrawContext* context, BGRShape* shape)
{
    auto* entry = bgrNew<BGRDrawEntry>(context, shape);
    if (!entry)
        return 0;
    // A context without a graph is sorted as if it were no pie.
    const bool pie = context->graph && !context->graph->notPie();
    for (BGRListNode* n = context->sortedList; n; n = n->next) {
        if (goesBefore(shape, static_cast<BGRDrawEntry*>(n)->shape, pie)) {
            bgrNodeLinkBeside(entry, n, true);
            return 0;
        }
    }
    bgrNodeLinkTail(entry, &context->sortedList);
    return 0;
}

int32_t bgrRemoveDrawEntries(BGRDrawContext* context, BGRShape* shape)
{
    for (BGRListNode** list : {&context->flatList, &context->sortedList}) {
        BGRListNode* n = *list;
        while (n) {
            // The successor is read first because the delete below destroys the entry.
            BGRListNode* next = n->next;
            if (static_cast<BGRDrawEntry*>(n)->shape == shape)
                delete n;
            n = next;
        }
    }
    return 0;
}

namespace {

void insertShape(BGRDrawContext* context, BGRShape* shape)
{
    if (shape->depthOrdered())
        bgrInsertSorted(context, shape);
    else
        bgrInsertFlat(context, shape);
}

void drawList(BGRDrawContext* context, BGRListNode* list, BGRDCState* state)
{
    // The loop has no step of its own: drawFrom returns the entry to go on with, since one shape
    // may draw several following entries along with itself.
    for (BGRListNode* n = list; n;)
        n = static_cast<BGRDrawEntry*>(n)->shape->drawFrom(
            n, context->reference, context->target, state);
}

// Fills draw list 1 at once from the shapes in the order one insertion
// after another would give (by depth, greatest first; equal depths and the
// shapes without depth in the order they come), linking each behind the
// last instead of walking the list for every shape.
void fillFlatList(BGRDrawContext* context, std::vector<BGRShape*>& shapes)
{
    // Depths none, 10, 30 come out as 30, 10, none. Two shapes without depth compare as equal, so
    // the stable sort keeps their order.
    std::stable_sort(shapes.begin(), shapes.end(), [](const BGRShape* a, const BGRShape* b) {
        const bool aDepth = a->depth != kBgrNoDepth;
        const bool bDepth = b->depth != kBgrNoDepth;
        if (aDepth != bDepth)
            return aDepth;
        return aDepth && a->depth > b->depth;
    });
    BGRListNode* last = nullptr;
    for (BGRShape* shape : shapes) {
        auto* entry = bgrNew<BGRDrawEntry>(context, shape);
        // A failed entry is skipped and last stays put, so the next shape still links behind the
        // last one that succeeded.
        if (!entry)
            continue;
        if (last)
            bgrNodeLinkBeside(entry, last, false);
        else
            bgrNodeLinkTail(entry, &context->flatList);
        last = entry;
    }
}

void prepareShapes(BGRDrawContext* context)
{
    bgrDestroyList(&context->flatList);
    bgrDestroyList(&context->sortedList);
    std::vector<BGRShape*> flat;
    // Shapes with depth first, then those without.
    for (bool withDepth : {true, false}) {
        // Two rounds matter for the sorted list: a shape without depth is placed by position keys
        // alone, so its place depends on what is already in the list.
        for (BGRListNode* n = context->shapes; n; n = n->next) {
            auto* shape = static_cast<BGRShape*>(n);
            if ((shape->depth != kBgrNoDepth) != withDepth)
                continue;
            // Runs before the shape is sorted, so keys that it changes are the ones the insertion
            // compares.
            shape->prepare();
            const bool byElement = shape->depthOrdered() && shape->count >= 1 &&
                shape->kind() == kBgrShapeKindDrawnByElement;
            // A shape left out here is not in either list, so the hit test does not find it after
            // this pass.
            if (byElement)
                continue;
            if (shape->depthOrdered())
                bgrInsertSorted(context, shape);
            else
                flat.push_back(shape);
        }
    }
    fillFlatList(context, flat);
}

}  // namespace

int32_t bgrDrawPasses(BGRDrawContext* context, int32_t pass)
{
    // The state stays in the context between calls, so pass 5 resumes there. Starting at 3 runs 3,
    // 2, 1 and ends at 0; starting at 1 paints the lists as they stand.
    if (pass != kBgrPassContinue)
        context->pass = pass;
    while (context->pass > kBgrPassDone) {
        switch (context->pass) {
        case kBgrPassRebuild:
            for (BGRListNode* n = context->elements; n; n = n->next)
                static_cast<BGRElement*>(n)->buildShapes(false);
            context->pass = kBgrPassPrepare;
            break;
        case kBgrPassPrepare:
            prepareShapes(context);
            context->pass = kBgrPassDraw;
            break;
        case kBgrPassDraw: {
            // One state serves both lists, so what a sorted shape records in it is still there for
            // the flat shapes.
            BGRDCState state;
            drawList(context, context->sortedList, &state);
            drawList(context, context->flatList, &state);
            context->pass = kBgrPassDone;
            break;
        }
        case kBgrPassClear:
            bgrClearDrawContext(context);
            // The pass stays at clear, so a later call with pass 5 clears again until a caller
            // names another pass.
            return 1;
        default:
            return 0;
        }
    }
    return 0;
}

int32_t bgrRedrawElement(BGRElement* element)
{
    BGRDrawContext* context = element->drawContext;
    for (BGRShape* shape = element->shapes; shape; shape = shape->elementNext) {
        // Old entries go first, or the shape would be in the lists twice. The new place counts
        // from the next full draw; here the shape is painted at once over whatever is there.
        bgrRemoveDrawEntries(context, shape);
        insertShape(context, shape);
        shape->prepare();
        BGRDCState state;
        shape->draw(context->reference, context->target, &state);
    }
    return 0;
}

namespace {

BGRElement* hitIn(BGRListNode* list, POINT point)
{
    // Only the head is kept, so the tail is found by walking. An empty list leaves last null and
    // gives no hit.
    BGRListNode* last = list;
    while (last && last->next)
        last = last->next;
    for (BGRListNode* n = last; n; n = n->previous) {
        BGRShape* shape = static_cast<BGRDrawEntry*>(n)->shape;
        if (shape->hitTest(point))
            return shape->element;
    }
    return nullptr;
}

}  // namespace

int32_t bgrHitTestKeep(BGRDrawContext* context, POINT point, BGRElement** out)
{
    // The flat list is painted last and so lies on top; the sorted list is asked only when it has
    // no hit.
    BGRElement* hit = hitIn(context->flatList, point);
    if (!hit)
        hit = hitIn(context->sortedList, point);
    if (!hit)
        return -1;
    *out = hit;
    return 0;
}

int32_t bgrHitTest(BGRDrawContext* context, POINT point, BGRElement** out)
{
    *out = nullptr;
    return bgrHitTestKeep(context, point, out);
}

int32_t bgrElementCode(const BGRElement* element)
{
    // Code 51 without an owner is returned as it is.
    return element->code == kBgrCodeOfOwner && element->owner ? element->owner->kind()
                                                              : element->code;
}

BGRElement* bgrFindElementByCode(BGRDispObject* owner, int32_t code)
{
    // The list is in the order of adding, so the oldest match wins. For an owner of kind 1, code 1
    // finds elements coded 1 as well as those coded 51.
    for (BGRElement* e = owner->drawnElements; e; e = e->ownerNext) {
        if (bgrElementCode(e) == code)
            return e;
    }
    return nullptr;
}

int32_t bgrOwnerAddElement(BGRDispObject* owner, BGRElement* element)
{
    BGRElement* last = nullptr;
    // One walk checks for a duplicate and finds the tail to link behind.
    for (BGRElement* e = owner->drawnElements; e; e = e->ownerNext) {
        if (e == element)
            return 1;
        last = e;
    }
    element->ownerPrevious = last;
    element->ownerNext = nullptr;
    if (last)
        last->ownerNext = element;
    else
        owner->drawnElements = element;
    element->owner = owner;
    return 0;
}

int32_t bgrOwnerRemoveElement(BGRDispObject* owner, BGRElement* element)
{
    bool found = false;
    for (BGRElement* e = owner->drawnElements; e && !found; e = e->ownerNext)
        found = e == element;
    // An element of another owner is turned away here, before its links are touched.
    if (!found)
        return 1;
    if (element->ownerNext)
        element->ownerNext->ownerPrevious = element->ownerPrevious;
    if (element->ownerPrevious)
        element->ownerPrevious->ownerNext = element->ownerNext;
    else
        owner->drawnElements = element->ownerNext;
    element->ownerNext = element->ownerPrevious = nullptr;
    // With the owner cleared, the element's destructor does not try to unlink it a second time.
    element->owner = nullptr;
    return 0;
}

int32_t bgrDeleteElements(BGRDispObject* owner)
{
    // The loop ends because each element's destructor unlinks it from this owner, which moves the
    // head on.
    while (owner->drawnElements)
        delete owner->drawnElements;
    return 0;
}

int32_t bgrDeleteSubShapes(BGRElement* element)
{
    while (element->shapes) {
        BGRShape* shape = element->shapes;
        // Has to come before the delete, or the draw lists would keep entries that point at a
        // destroyed shape. The shape's destructor then moves the element's head on.
        bgrRemoveDrawEntries(element->drawContext, shape);
        delete shape;
    }
    return 0;
}

int32_t bgrElementIs3D(const BGRShape* shape)
{
    return shape->depthOrdered() && shape->count > 0 ? 1 : 0;
}
