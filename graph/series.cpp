/*
 * Keeps the style of series and data points. The templates at the top serve both, since a point
 * and a series carry the same symbol and own/ownMade fields. Functions that take a graph find the
 * object by index, mark the graph dirty when they change it, and hand the work to those templates
 * or a small lambda. For drawing, an object's own attributes come before the shared ones, and
 * ownMade tells whether a block was made here and so must be deleted here.
 */
#include "graph/series.h"

#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/graph_value.h"

namespace {

// A point's or series' symbol: code, bitmap name and reference.
template <class T>
void dropSymbol(T* owner)
{
    delete owner->symbol;
    owner->symbol = nullptr;
    bgrStrSetText(&owner->symbolName, nullptr);
}

// Replaces the symbol by one picked by code. The named-symbol code is refused before anything
// changes; for other codes the old symbol goes first and the code is stored before the bitmap is
// tried. After a -2 the object thus holds the new code and a null symbol.
template <class T>
int32_t setSymbol(T* owner, BGRDrawContext* context, int32_t code)
{
    if (code == kBgrNamedSymbol)
        return -1;
    dropSymbol(owner);
    owner->symbolCode = code;
    if (code == kBgrNoSymbol || code == kBgrSeriesSymbol)
        return 0;
    owner->symbol = bgrNew<BGRSymbolRef>(owner, bgrGraphInstance(), context, bgrSymbolName(code));
    if (!owner->symbol || !owner->symbol->bitmap) {
        delete owner->symbol;
        owner->symbol = nullptr;
        return -2;
    }
    return 0;
}

// Sets a bitmap by name. A null name removes the symbol, and an existing reference is pointed at
// the new name instead of being made again.
template <class T>
int32_t setSymbolBitmap(T* owner, BGRDrawContext* context, const WCHAR* name)
{
    if (!name) {
        dropSymbol(owner);
        owner->symbolCode = kBgrNoSymbol;
        return 0;
    }
    if (!owner->symbol) {
        owner->symbol = bgrNew<BGRSymbolRef>(owner, bgrGraphInstance(), context, name);
        if (!owner->symbol || !owner->symbol->bitmap) {
            delete owner->symbol;
            owner->symbol = nullptr;
            return -1;
        }
    } else if (bgrSymbolRefSet(owner->symbol, context, name) < 0) {
        return -1;
    }
    // Name and code change last, so a bitmap that cannot be had leaves both as they were.
    bgrStrSetText(&owner->symbolName, name);
    owner->symbolCode = kBgrNamedSymbol;
    return 0;
}

// Replaces given attributes by a copy made here.
template <class T>
BGRDisp* ownDisp(T* owner, BGRDisp* shared)
{
    if (owner->ownMade)
        return owner->own;
    // Given attributes come before shared ones as the source. Copying keeps a later change from
    // showing in other objects that use the same block.
    const BGRDisp* source = owner->own ? owner->own : shared;
    if (!source)
        return nullptr;
    BGRDisp* copy = bgrNew<BGRDisp>(owner, *source);
    if (!copy)
        return nullptr;
    // A given block is overwritten without deletion, as it belongs to someone else.
    owner->own = copy;
    owner->ownMade = true;
    return copy;
}

// Forgets the object's attributes, deleting them if they were made here. Resetting both fields
// lets a caller store a given block next without it being taken for a copy.
template <class T>
void dropOwn(T* owner)
{
    if (owner->ownMade)
        delete owner->own;
    owner->own = nullptr;
    owner->ownMade = false;
}

// Passes a null series through as a null point, so a lookup can be chained with bgrSeriesAt and
// tested once.
BGRDataPoint* pointAt(BGRSeries* series, int32_t p)
{
    return series ? static_cast<BGRDataPoint*>(bgrPtrArrayGet(&series->points, p)) : nullptr;
}

constexpr int32_t kNoValue = 99;

// A graph-level read of a series: -1 without an output place, -2 for a bad
// series, else 0 with the value read.
template <class T, class Read>
int32_t readSeries(BGRGraph* graph, int32_t s, T* out, Read read)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    if (!out)
        return -1;
    if (!series)
        return -2;
    *out = read(series);
    return 0;
}

// A graph-level change of a series or point: -1 for a bad index; else the
// graph is marked for rebuild and the change's answer returned.
template <class Change>
int32_t changeSeries(BGRGraph* graph, int32_t s, Change change)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    if (!series)
        return -1;
    // Marking comes before the change, so the graph is marked even when the change is refused.
    // With the named-symbol code, for instance, -1 comes from the change and not from a bad index.
    bgrMarkDirty(graph);
    return change(series);
}

template <class Change>
int32_t changePoint(BGRGraph* graph, int32_t s, int32_t p, Change change)
{
    BGRDataPoint* point = pointAt(bgrSeriesAt(graph, s), p);
    if (!point)
        return -1;
    bgrMarkDirty(graph);
    return change(point);
}

// A graph-level read of a point: -1 without an output place, -2 for a bad
// series, else the read's answer (the point may be missing).
template <class T, class Read>
int32_t readPoint(BGRGraph* graph, int32_t s, int32_t p, T* out, Read read)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    if (!out)
        return -1;
    if (!series)
        return -2;
    return read(series, pointAt(series, p), out);
}

}  // namespace

// The point starts with the series' shared attributes; bgrPointEffectiveDisp later compares the
// two pointers to see whether it still follows its series.
BGRDataPoint::BGRDataPoint(BGRPlace place, BGRSeries* series)
    : BGRDispObject(place, series->drawContext, series->disp), series(series), symbolName(place)
{
}

BGRDataPoint::~BGRDataPoint()
{
    delete x;
    delete y;
    dropSymbol(this);
    dropOwn(this);
}

BGRSeries::BGRSeries(BGRPlace place, BGRGraph* graph, const WCHAR* name)
    : BGRDispObject(place, graph->drawContext, graph->disp), graph(graph), name(place, name),
      points(place, kBgrSeriesStep), symbolName(place)
{
}

BGRSeries::~BGRSeries()
{
    for (int32_t i = points.count; i >= 1; --i)
        delete pointAt(this, i);
    dropSymbol(this);
    dropOwn(this);
}

int32_t bgrPointSetSymbol(BGRDataPoint* point, int32_t code)
{
    return setSymbol(point, point->drawContext, code);
}

int32_t bgrPointSetSymbolBitmap(BGRDataPoint* point, const WCHAR* name)
{
    return setSymbolBitmap(point, point->drawContext, name);
}

int32_t bgrSeriesSetSymbol(BGRSeries* series, int32_t code)
{
    return setSymbol(series, series->drawContext, code);
}

int32_t bgrSeriesSetSymbolBitmap(BGRSeries* series, const WCHAR* name)
{
    return setSymbolBitmap(series, series->drawContext, name);
}

// Without a given block, the copy starts from the series' shared attributes, not from a block of
// the series' own.
BGRDisp* bgrPointOwnDisp(BGRDataPoint* point) { return ownDisp(point, point->series->disp); }

BGRDisp* bgrSeriesOwnDisp(BGRSeries* series) { return ownDisp(series, series->disp); }

BGRDisp* bgrSeriesEffectiveDisp(BGRSeries* series)
{
    return series->own ? series->own : series->disp;
}

// Takes the point's own block first. A point that still shares its series' block follows the
// series, including attributes later given to the series alone; a point with a different shared
// block keeps that one.
BGRDisp* bgrPointEffectiveDisp(BGRDataPoint* point)
{
    if (point->own)
        return point->own;
    if (point->disp == point->series->disp)
        return bgrSeriesEffectiveDisp(point->series);
    return point->disp;
}

uint32_t bgrSeriesFillColor(BGRSeries* series)
{
    BGRDisp* d = bgrSeriesEffectiveDisp(series);
    return d ? bgrDispFirstColor(d) : 0;
}

// Marks the graph even when the flag is refused. Setting the flag also gives the series a solid
// line and the symbol for its index, while clearing it leaves line style and symbol as they are.
int32_t bgrSetOverlay(BGRSeries* series, int32_t flag, int32_t index)
{
    bgrMarkDirty(series->graph);
    if (series->graph->baseKind > kBgrLastBarKind) {
        series->overlay = 0;
        return 1;
    }
    series->overlay = flag;
    if (flag) {
        series->lineStyle = PS_SOLID;
        bgrSeriesSetSymbol(series, bgrSymbolCode(index));
    }
    return 0;
}

int32_t bgrCompareSeriesNames(void* order, void* a, void* b)
{
    const auto* x = static_cast<const BGRSeries*>(a);
    const auto* y = static_cast<const BGRSeries*>(b);
    // The sign turns the answer round: a name that sorts first gives -1, or 1 when the order is 2.
    // Equal names give 0 either way.
    const int32_t sign = *static_cast<const int32_t*>(order) == kBgrSortDescending ? -1 : 1;
    if (bgrStrLess(&x->name, &y->name))
        return -sign;
    return bgrStrGreater(&x->name, &y->name) ? sign : 0;
}

int32_t bgrGetSeriesSymbol(BGRGraph* graph, int32_t s, int32_t* out)
{
    return readSeries(graph, s, out, [](BGRSeries* series) { return series->symbolCode; });
}

int32_t bgrGetSeriesLineStyle(BGRGraph* graph, int32_t s, uint32_t* out)
{
    return readSeries(graph, s, out, [](BGRSeries* series) { return series->lineStyle; });
}

int32_t bgrGetSeriesOverlay(BGRGraph* graph, int32_t s, int32_t* out)
{
    return readSeries(graph, s, out, [](BGRSeries* series) { return series->overlay; });
}

int32_t bgrGetSeriesFillColor(BGRGraph* graph, int32_t s, uint32_t* out)
{
    return readSeries(graph, s, out, [](BGRSeries* series) { return bgrSeriesFillColor(series); });
}

const WCHAR* bgrGetSeriesSymbolName(BGRGraph* graph, int32_t s)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    return series ? bgrSymbolRefName(series->symbol) : nullptr;
}

int32_t bgrSetSeriesSymbol(BGRGraph* graph, int32_t s, int32_t code)
{
    return changeSeries(
        graph, s, [&](BGRSeries* series) { return bgrSeriesSetSymbol(series, code); });
}

int32_t bgrSetSeriesSymbolBitmap(BGRGraph* graph, int32_t s, const WCHAR* name)
{
    return changeSeries(
        graph, s, [&](BGRSeries* series) { return bgrSeriesSetSymbolBitmap(series, name); });
}

int32_t bgrSetSeriesLineStyle(BGRGraph* graph, int32_t s, uint32_t style)
{
    return changeSeries(graph, s, [&](BGRSeries* series) {
        series->lineStyle = style;
        return 0;
    });
}

int32_t bgrSetSeriesOverlay(BGRGraph* graph, int32_t s, int32_t flag)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    return series ? bgrSetOverlay(series, flag, s) : -1;
}

int32_t bgrSetSeriesFillColor(BGRGraph* graph, int32_t s, uint32_t colour)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    // The copy is made before the graph is marked, so a failure leaves the graph unmarked; -1
    // stands for a bad index as well as for a copy that could not be made.
    BGRDisp* own = series ? bgrSeriesOwnDisp(series) : nullptr;
    if (!own)
        return -1;
    bgrMarkDirty(graph);
    return bgrDispSetFirstColor(own, colour);
}

int32_t bgrSetSeriesDisp(BGRGraph* graph, int32_t s, BGRDisp* disp)
{
    return changeSeries(graph, s, [&](BGRSeries* series) {
        // The old copy goes before the new pointer is stored, and ownMade stays false so that the
        // given block is not deleted here. That block must stay alive while in use and must not be
        // the copy just destroyed. Null returns the series to its shared attributes.
        dropOwn(series);
        series->own = disp;
        return 0;
    });
}

int32_t bgrSetPointDisp(BGRGraph* graph, int32_t s, int32_t p, BGRDisp* disp)
{
    return changePoint(graph, s, p, [&](BGRDataPoint* point) {
        dropOwn(point);
        point->own = disp;
        return 0;
    });
}

int32_t bgrGetPointSymbol(BGRGraph* graph, int32_t s, int32_t p, int32_t* out)
{
    // A missing point is no error here: it reads as 99 with the answer 0. A point set to the
    // series symbol reports the series' code instead of its own.
    return readPoint(graph, s, p, out, [](BGRSeries* series, BGRDataPoint* point, int32_t* code) {
        if (!point)
            *code = kNoValue;
        else
            *code = point->symbolCode == kBgrSeriesSymbol ? series->symbolCode : point->symbolCode;
        return 0;
    });
}

int32_t bgrGetPointLineStyle(BGRGraph* graph, int32_t s, int32_t p, uint32_t* out)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    if (!out)
        return -1;
    BGRDataPoint* point = pointAt(series, p);
    // Unlike readPoint, this writes the output even for a bad series, giving 99 and -2; a missing
    // point in a good series gives 99 and 0. A point that was found implies a series, so the
    // fallback below needs no further test.
    if (!point) {
        *out = kNoValue;
        return series ? 0 : -2;
    }
    *out = point->lineStyle == kBgrSeriesLineStyle ? series->lineStyle : point->lineStyle;
    return 0;
}

int32_t bgrGetPointSliceOffset(BGRGraph* graph, int32_t s, int32_t p, int32_t* out)
{
    return readPoint(graph, s, p, out, [](BGRSeries*, BGRDataPoint* point, int32_t* offset) {
        if (!point)
            return -1;
        *offset = point->sliceOffset;
        return 0;
    });
}

int32_t bgrGetPointFillColor(BGRGraph* graph, int32_t s, int32_t p, uint32_t* out)
{
    return readPoint(graph, s, p, out, [](BGRSeries*, BGRDataPoint* point, uint32_t* colour) {
        BGRDisp* d = point ? bgrPointEffectiveDisp(point) : nullptr;
        *colour = d ? bgrDispFirstColor(d) : 0;
        return 0;
    });
}

const WCHAR* bgrGetPointSymbolName(BGRGraph* graph, int32_t s, int32_t p)
{
    BGRSeries* series = bgrSeriesAt(graph, s);
    BGRDataPoint* point = pointAt(series, p);
    if (!point)
        return nullptr;
    const WCHAR* own = bgrSymbolRefName(point->symbol);
    return own ? own : bgrSymbolRefName(series->symbol);
}

int32_t bgrSetPointSymbol(BGRGraph* graph, int32_t s, int32_t p, int32_t code)
{
    return changePoint(
        graph, s, p, [&](BGRDataPoint* point) { return bgrPointSetSymbol(point, code); });
}

int32_t bgrSetPointSymbolBitmap(BGRGraph* graph, int32_t s, int32_t p, const WCHAR* name)
{
    return changePoint(
        graph, s, p, [&](BGRDataPoint* point) { return bgrPointSetSymbolBitmap(point, name); });
}

// Style 88 puts the point back on its series' line style.
int32_t bgrSetPointLineStyle(BGRGraph* graph, int32_t s, int32_t p, uint32_t style)
{
    return changePoint(graph, s, p, [&](BGRDataPoint* point) {
        point->lineStyle = style;
        return 0;
    });
}

int32_t bgrSetPointSliceOffset(BGRGraph* graph, int32_t s, int32_t p, int32_t offset)
{
    bgrMarkDirty(graph);
    BGRDataPoint* point = pointAt(bgrSeriesAt(graph, s), p);
    // Offsets from 0 to 500 are taken, both ends included; 501 answers -1, just as a bad index
    // does.
    if (!point || offset < 0 || offset > kBgrMaxSliceOffset)
        return -1;
    point->sliceOffset = offset;
    return 0;
}

int32_t bgrSetPointFillColor(BGRGraph* graph, int32_t s, int32_t p, uint32_t colour)
{
    BGRDataPoint* point = pointAt(bgrSeriesAt(graph, s), p);
    if (!point)
        return -1;
    // The first colour change gives the point a block of its own, so its neighbours keep their
    // colour. Failure to make one answers -2, apart from the -1 of a bad index.
    BGRDisp* own = bgrPointOwnDisp(point);
    if (!own)
        return -2;
    bgrMarkDirty(graph);
    return bgrDispSetFirstColor(own, colour);
}
