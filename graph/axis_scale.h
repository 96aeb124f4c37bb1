#pragma once
// Ranging the axes from the data (minimum, maximum, major and minor step,
// division count), the logarithmic transforms, and the label iteration that
// produces an axis's labels one by one through the hidden report.

#include <cstdint>

#include "graph/axis.h"

class BGRGraph;

// Ranges the three axes from the data; 0.
int32_t bgrScaleAxes(BGRGraph* graph);
// Scales an axis from the smallest and largest data values: the values
// axis (and the category axis of a scatter graph) by numbers or
// date-times, the other axes by their first and last category or series.
// 0; 1 when the axis scales automatically and a value is missing (its
// bounds stay); -1 for a values axis of texts.
int32_t bgrAxisAutoRange(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest);
// The same with the data values as numbers.
int32_t bgrAxisRangeNumbers(BGRAxis* axis, double smallest, double largest);
// Ranges a date, time, date-time or text axis: its bound values, its step in
// units of the round-to unit and its divisions; 0.
int32_t bgrDateTimeAxisRange(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest);
// Scales a date, time or date-time axis from the data's first and last
// value (autoscale, or no bounds yet) or its own bounds: rounds the bounds
// to whole steps of a unit chosen by the span (or the round-to value and
// unit) and counts the divisions.  0; 1 when a data value is missing; -1
// when the values are no date-times.
int32_t bgrScaleDateTimeAxis(BGRAxis* axis, const BGRValue* smallest, const BGRValue* largest);
// The division count for a range of `units` steps: 1 becomes 4, counts
// above 7 are divided down.
int32_t bgrAxisDivisionCount(int32_t units);
// The step unit of a range on a scale type.
double bgrAxisStepUnit(double range, int32_t scaleType);
// A label number snapped to thousandths.
double bgrAxisSnap(double value);
void bgrAxisToScale(const BGRAxis* axis, double* value);
void bgrAxisFromScale(const BGRAxis* axis, double* value);
// 0; -1 without a first label; -2 without the hidden report.
int32_t bgrAxisFirstLabel(BGRAxis* axis);
// 0; -1 past the end; -2 without display value or hidden report.
int32_t bgrAxisNextLabel(BGRAxis* axis);
// 0; -1 before the start; -2 without display value; -3 not a number axis;
// -4 the category axis of a graph other than scatter; -5 without report.
int32_t bgrAxisPrevLabel(BGRAxis* axis);
// The largest label on the DC: 0; 1 when the axis shows no labels.
int32_t bgrAxisMeasureLabels(BGRAxis* axis, HDC dc, int32_t* width, int32_t* height);
// Calls `visit` with each label's display value in the order the measure
// takes them (outward from 0 for number axes); the number of labels.
template <class Fn>
int32_t bgrAxisForEachLabel(BGRAxis* axis, Fn visit);
int32_t bgrAxisLabelWalk(BGRAxis* axis, void (*visit)(void*, const BGRValue*), void* context);

template <class Fn>
int32_t bgrAxisForEachLabel(BGRAxis* axis, Fn visit)
{
    return bgrAxisLabelWalk(
        axis, [](void* c, const BGRValue* v) { (*static_cast<Fn*>(c))(v); }, &visit);
}
