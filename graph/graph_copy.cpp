/*
 * Duplicates a graph by creating a fresh one and carrying the source's state over in a set order:
 * type, view fields, colours, text parts, axes, categories, then series with their points. Values
 * pass through rebound, which copies each into the target graph's place and ties it to a text part
 * of the target, so that the new graph formats them by its own settings.
 */
#include "graph/graph_copy.h"

#include <memory>

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/graph_types.h"
#include "graph/series.h"

namespace {

// A copy of the value in the target's place, formatted by the target's part.
std::unique_ptr<BGRValue> rebound(const BGRValue* value, BGRGraph* target, BGRTextPart* part)
{
    // Null stays null, so an absent bound, category or point value is absent in the copy too.
    if (!value)
        return nullptr;
    std::unique_ptr<BGRValue> copy(value->copy(target->place()));
    if (copy)
        bgrValueSetPart(copy.get(), part);
    return copy;
}

void copyDisp(BGRDisp* to, const BGRDisp* from)
{
    bgrDispSetFirstColor(to, from->first.value);
    bgrDispSetSecondColor(to, from->second.value);
    bgrDispSetThirdColor(to, from->third.value);
    bgrDispSetPattern(to, from->pattern);
}

void copyColours(BGRDispObject* target, const BGRDispObject* source)
{
    // Attributes the source does not own are left alone, and the target keeps what its creation
    // gave it.
    if (source->owned && source->disp)
        bgrMakeOwnDisp(target, source->disp);
}

void copyPart(BGRTextPart* target, const BGRTextPart* source)
{
    if (!target || !source)
        return;
    target->hAlign = source->hAlign;
    target->vAlign = source->vAlign;
    target->autosize = source->autosize;
    target->font = source->font;
    target->dataType = source->dataType;
    // A part without format or expression text is skipped here, so the target keeps the one it
    // already has.
    if (source->format.text)
        bgrPartSetFormat(target, source->format.text, source->dataType, true);
    if (source->expression.text)
        bgrPartSetExpression(target, source->expression.text);
    copyColours(target, source);
}

void copyAxis(BGRGraph* target, BGRAxis* to, const BGRAxis* from)
{
    // The setter runs before the plain fields and bounds are written, so whatever it changes in
    // them is overwritten with the source's values.
    bgrAxisSetDataType(to, from->dataType);
    to->autoscale = from->autoscale;
    to->minimum = from->minimum;
    to->maximum = from->maximum;
    to->roundTo = from->roundTo;
    to->roundToUnit = from->roundToUnit;
    to->majorDivisions = from->majorDivisions;
    to->minorDivisions = from->minorDivisions;
    to->displayEvery = from->displayEvery;
    to->shadeBackEdge = from->shadeBackEdge;
    for (int32_t s = 0; s < kBgrAxisStyles; ++s)
        to->style[s] = from->style[s];
    if (to->label && from->label)
        to->label->setText(from->label->text.text);
    copyPart(to->labelPart, from->labelPart);
    // The axis owns its bounds: the old ones are deleted first, and release() hands the new ones
    // over. When the source has no bound, the target ends up with null.
    delete to->lowerBound;
    delete to->upperBound;
    to->lowerBound = rebound(from->lowerBound, target, to->valuePart).release();
    to->upperBound = rebound(from->upperBound, target, to->valuePart).release();
}

void copySeries(BGRGraph* target, const BGRGraph* source)
{
    const bool scatter = source->baseKind == kBgrScatterKind;
    for (int32_t s = 1; s <= bgrSeriesCount(source); ++s) {
        const BGRSeries* from = bgrSeriesAt(source, s);
        // The position s is passed along to keep the source's order. A failed add comes back as a
        // null series, which is skipped.
        BGRSeries* to = bgrSeriesAt(target, bgrAddSeriesByName(target, from->name.text, s));
        if (!to)
            continue;
        to->overlay = from->overlay;
        to->lineStyle = from->lineStyle;
        if (from->symbolCode != kBgrNamedSymbol)
            bgrSeriesSetSymbol(to, from->symbolCode);
        else if (from->symbolName.text)
            bgrSeriesSetSymbolBitmap(to, from->symbolName.text);
        if (from->own) {
            if (BGRDisp* own = bgrSeriesOwnDisp(to))
                copyDisp(own, from->own);
        }
        for (int32_t p = 1; p <= from->points.count; ++p) {
            const BGRDataPoint* point = bgrSeriesPoint(from, p);
            if (!point)
                continue;
            // For kinds other than scatter no x is passed, since their categories live in the
            // table copied beforehand. A null point goes in without y but under its own number p.
            auto y = rebound(point->y, target, target->parts[kBgrPartValuesValues]);
            auto x = scatter ? rebound(point->x, target, target->parts[kBgrPartCategoryValues])
                             : nullptr;
            // The unique_ptrs still own x and y and free them at the end of this pass, so the
            // series must not keep these pointers.
            if (bgrSeriesSetPointValues(to, p, x.get(), point->null ? nullptr : y.get()) < 0)
                continue;
            BGRDataPoint* copy = bgrSeriesPoint(to, p);
            copy->lineStyle = point->lineStyle;
            copy->sliceOffset = point->sliceOffset;
            if (point->symbolCode != kBgrNamedSymbol)
                bgrPointSetSymbol(copy, point->symbolCode);
        }
    }
}

}  // namespace

BGRGraph* bgrCreateCopyForOwner(const BGRGraph* source, void* owner, MemContext* context)
{
    if (!source)
        return nullptr;
    // A successful creation also makes the copy the graph that bgrGetCurrentGraph returns.
    BGRGraph* copy = bgrCreateForGob(owner ? owner : source->owner,
        context ? context : source->context(), source->window, source->width, source->height);
    if (!copy)
        return nullptr;
    // Applied before the fields below, so the source's own settings win over any that the type
    // brings with it.
    bgrApplyGraphType(copy, source->type, 0);
    copy->threeD = source->threeD;
    copy->solid3D = source->solid3D;
    copy->stacked = source->stacked;
    copy->frame = source->frame;
    copy->marginX = source->marginX;
    copy->marginY = source->marginY;
    copy->legendPlacement = source->legendPlacement;
    copy->overlap = source->overlap;
    copy->spacing = source->spacing;
    copy->elevation = source->elevation;
    copy->rotation = source->rotation;
    copy->perspective = source->perspective;
    copy->depth = source->depth;
    copy->seriesSort = source->seriesSort;
    copy->dataTypesChangeable = source->dataTypesChangeable;
    copy->plotNullData = source->plotNullData;
    copy->userValue = source->userValue;
    bgrStrSetText(&copy->title, source->title.text);
    if (source->disp && copy->disp)
        copyDisp(copy->disp, source->disp);
    for (int32_t n = 1; n <= kBgrTextParts; ++n)
        copyPart(copy->parts[n], source->parts[n]);
    for (int32_t k = kBgrSeriesAxis; k < kBgrAxisCount; ++k)
        if (copy->axes[k] && source->axes[k])
            copyAxis(copy, copy->axes[k], source->axes[k]);
    if (source->categories && copy->categories) {
        copy->categories->sort = source->categories->sort;
        for (int32_t i = 1; i <= bgrCatCount(source->categories); ++i) {
            // Starts as null so that an entry the table does not deliver is skipped instead of
            // repeating the previous one.
            BGRValue* category = nullptr;
            bgrCatGet(source->categories, i, &category);
            auto value = rebound(category, copy, copy->parts[kBgrPartCategoryValues]);
            if (value)
                bgrCatPut(copy->categories, i, value.get());
        }
    }
    copySeries(copy, source);
    // Set after the data is in, so that no call above can change the mode.
    copy->sample = source->sample;
    // The copy has no text report, so it must not claim to own the source's.
    copy->ownsTextReport = 0;
    copy->rebuild = 1;
    return copy;
}

BGRGraph* bgrCreateCopy(const BGRGraph* source)
{
    return bgrCreateCopyForOwner(source, nullptr, nullptr);
}
