/*
 * Paints and hit-tests the flat elements of a plot: background, lines, boxes, markers and labels.
 * Building an element's shapes gives it one shape, which passes drawing and hit tests back to the
 * paint and hits overloads for the element's type. The shape reads the element each time it draws,
 * so the element's data must stay valid until then. Colours come from drawDisp, which prefers
 * attributes private to the element.
 */
#include "graph/plot_elements.h"

#include <string>

#include "graph/color_spec.h"
#include "graph/fill_selection.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/shapes.h"
#include "graph/text_layout.h"
#include "graph/title_elements.h"

namespace {

constexpr int32_t kTextUnits = 4096;

enum ShapeKind : int32_t {
    kFillShape = 20,
    kLineShape,
    kBoxShape,
    kMarkerShape,
    kLabelShape,
};

// The right and bottom edges are outside: a box from 10 to 20 holds 10 to 19.
bool within(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void paint(BGRBackgroundElement& e, HDC, HDC target, BGRDCState*)
{
    auto* graph = static_cast<BGRGraph*>(e.owner);
    bgrFillBackground(graph, target);
}
bool hits(const BGRBackgroundElement&, POINT) { return false; }

void paint(BGRLineElement& e, HDC reference, HDC target, BGRDCState* state)
{
    if (e.hidden)
        return;
    // On failure nothing is painted and nothing restored; bgrRestorePen only follows a selection
    // that worked.
    if (bgrSelectPen(e.owner, reference, target, state, kBgrFillFirst, e.style, e.drawDisp()) < 0)
        return;
    MoveToEx(target, e.from.x, e.from.y, nullptr);
    LineTo(target, e.to.x, e.to.y);
    bgrRestorePen(target, state);
}
bool hits(const BGRLineElement& e, POINT p) { return e.hitsNear && bgrSegmentHit(p, e.from, e.to); }

void paint(BGRBoxElement& e, HDC reference, HDC target, BGRDCState* state)
{
    if (bgrSelectFillAndPen(e.owner, reference, target, state, kBgrFillFirst, e.drawDisp()) < 0)
        return;
    Rectangle(target, e.box.left, e.box.top, e.box.right, e.box.bottom);
    bgrRestoreFillAndPen(target, state);
}
bool hits(const BGRBoxElement& e, POINT p) { return within(e.box, p); }

void paint(BGRMarkerElement& e, HDC reference, HDC target, BGRDCState*)
{
    if (e.hidden)
        return;
    BGRDisp* disp = e.drawDisp();
    // Without attributes the symbol is drawn with -1 in place of a colour.
    const int32_t colour = disp ? static_cast<int32_t>(bgrDispFirstColor(disp) & kBgrRgbMask) : -1;
    bgrDrawSymbol(e.symbol, reference, target, (e.box.left + e.box.right) / 2,
        (e.box.top + e.box.bottom) / 2, e.box.right - e.box.left, e.box.bottom - e.box.top, colour);
}
bool hits(const BGRMarkerElement& e, POINT p) { return within(e.box, p); }

void paint(BGRLabelElement& e, HDC, HDC target, BGRDCState*)
{
    // The part is needed to begin the text, so a value without one is not drawn.
    if (!e.value || !e.value->part)
        return;
    // The text is formatted anew at each painting and its escapes are decoded afterwards, so the
    // length passed on is that of the decoded text.
    WCHAR text[kTextUnits] = {};
    e.value->format(text, kTextUnits);
    const std::u16string decoded = bgrDecodeEscapes(text);
    bgrBeginText(e.value->part, target, e.hAlign, e.vAlign);
    TextOutW(target, e.anchor.x, e.anchor.y, decoded.c_str(), static_cast<int>(decoded.size()));
    bgrEndText(target);
}
bool hits(const BGRLabelElement& e, POINT p) { return within(e.frame, p); }

// A shape whose drawing and hit test are its element's.
template <class E, int32_t Kind>
class ElementShape : public BGRShape {
public:
    ElementShape(BGRPlace place, E* element, int32_t layer) : BGRShape(place, element)
    {
        depth = layer;
    }
    void draw(HDC reference, HDC target, BGRDCState* state) override
    {
        // The cast holds because makeShape takes E from the very element it hands over.
        paint(*static_cast<E*>(element), reference, target, state);
    }
    int32_t kind() const override { return Kind; }
    bool hitTest(POINT point) const override
    {
        return hits(*static_cast<const E*>(element), point);
    }
};

template <int32_t Kind, class E>
void makeShape(E* element, bool drawNow)
{
    // Clearing the old shapes first keeps a rebuilt element from being drawn twice. The layer is
    // copied into the shape below, so a caller that changes it must do so before the shapes are
    // built.
    bgrDeleteSubShapes(element);
    if (!bgrNew<ElementShape<E, Kind>>(element, element, element->layer))
        return;
    if (drawNow)
        bgrRedrawElement(element);
}

}  // namespace

BGRPlotElement::BGRPlotElement(
    BGRPlace place, BGRDispObject* owner, int32_t hitClass, int32_t layer)
    : BGRElement(place, owner->drawContext, owner, hitClass, 0, 0, layer), layer(layer)
{
}

BGRPlotElement::~BGRPlotElement() { delete privateDisp; }

// Private attributes win over the source's, and those over the owner's; the answer is null when
// none of them exists.
BGRDisp* BGRPlotElement::drawDisp() const
{
    if (privateDisp)
        return privateDisp;
    if (sourceDisp)
        return sourceDisp;
    return owner ? owner->disp : nullptr;
}

bool BGRPlotElement::copyDisp(const BGRDisp* source)
{
    // The old copy goes first, so source must not be this element's own privateDisp. A null source
    // just clears the copy and counts as success; false means the new copy could not be made, and
    // drawing falls back to the shared attributes.
    delete privateDisp;
    privateDisp = source ? bgrNew<BGRDisp>(this, *source) : nullptr;
    return !source || privateDisp;
}

BGRBackgroundElement::BGRBackgroundElement(BGRPlace place, BGRGraph* graph)
    : BGRPlotElement(place, graph, 0, kBgrBackgroundLayer)
{
}

void BGRBackgroundElement::buildShapes(bool drawNow) { makeShape<kFillShape>(this, drawNow); }

BGRLineElement::BGRLineElement(
    BGRPlace place, BGRDispObject* owner, int32_t hitClass, POINT from, POINT to, uint32_t style)
    : BGRPlotElement(place, owner, hitClass, kBgrNoDepth), from(from), to(to), style(style)
{
}

void BGRLineElement::buildShapes(bool drawNow) { makeShape<kLineShape>(this, drawNow); }

BGRBoxElement::BGRBoxElement(
    BGRPlace place, BGRDispObject* owner, int32_t hitClass, RECT box, int32_t layer)
    : BGRPlotElement(place, owner, hitClass, layer), box(box)
{
}

void BGRBoxElement::buildShapes(bool drawNow) { makeShape<kBoxShape>(this, drawNow); }

// The symbol is kept as a pointer and read at each painting, so it must outlive the element's
// drawing.
BGRMarkerElement::BGRMarkerElement(
    BGRPlace place, BGRDispObject* owner, int32_t hitClass, const BGRSymbolBitmap* symbol, RECT box)
    : BGRPlotElement(place, owner, hitClass, kBgrNoDepth), symbol(symbol), box(box)
{
}

void BGRMarkerElement::buildShapes(bool drawNow) { makeShape<kMarkerShape>(this, drawNow); }

// Takes over the value, which the destructor deletes. The layer starts as kBgrNoDepth, and a
// caller that wants another sets it afterwards, as the pie labels do.
BGRLabelElement::BGRLabelElement(BGRPlace place, BGRDispObject* owner, int32_t hitClass,
    BGRValue* value, POINT anchor, int32_t hAlign, int32_t vAlign, RECT frame)
    : BGRPlotElement(place, owner, hitClass, kBgrNoDepth), value(value), anchor(anchor),
      hAlign(hAlign), vAlign(vAlign), frame(frame)
{
}

BGRLabelElement::~BGRLabelElement() { delete value; }

void BGRLabelElement::buildShapes(bool drawNow) { makeShape<kLabelShape>(this, drawNow); }

int32_t bgrQueueBackground(BGRGraph* graph)
{
    return bgrNew<BGRBackgroundElement>(graph, graph) ? 0 : -1;
}

BGRLineElement* bgrQueueLine(
    BGRDispObject* owner, int32_t hitClass, POINT from, POINT to, uint32_t style)
{
    // Null therefore does not always mean failure: an invisible style queues nothing.
    if ((style & kBgrPenStyleMask) == static_cast<uint32_t>(kBgrPenNone))
        return nullptr;
    return bgrNew<BGRLineElement>(owner, owner, hitClass, from, to, style);
}
