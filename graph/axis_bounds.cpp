/*
 * Sets and reads the limits of an axis found by its kind, refusing a minimum that is not below the
 * maximum. New limits are checked in full before they are stored, so a refused call leaves the
 * axis as it was. Number limits are plain fields, date-time limits are value objects that the axis
 * owns, and limits given as text fill the objects and, on a number axis, the fields too.
 */
#include "graph/axis_bounds.h"

#include "graph/axis.h"
#include "graph/graph.h"

namespace {

constexpr int32_t kNumberMinimumNotMade = -10;
constexpr int32_t kNumberMaximumNotMade = -11;
constexpr int32_t kDateMinimumNotMade = -8;
constexpr int32_t kDateMaximumNotMade = -9;

// Looks at the data type only, whereas bgrAxisIsNumeric also asks for the axis kind.
bool numeric(const BGRAxis* axis) { return axis->dataType == kBgrTypeNumber; }

// A date-time value of the axis's format (the default date-time format
// when its values part formats no date-times).
BGRDateTimeValue* makeDateTime(BGRAxis* axis, const ShDateTime& value)
{
    return bgrNew<BGRDateTimeValue>(axis, axis->valuePart, value);
}

// The slot takes over the new value. Passing the value already in the slot would leave it pointing
// at a deleted object.
void replace(BGRValue*& slot, BGRValue* value)
{
    delete slot;
    slot = value;
}

}  // namespace

int32_t bgrSetAxisMinimum(BGRGraph* graph, int32_t axis, double minimum)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    if (!numeric(a))
        return 1;
    // Tested against the current maximum, so the order of single calls matters: to go from 0..100
    // to 200..300, set the maximum first, since 200 is not below 100. The negated form also
    // refuses NaN.
    if (!(minimum < a->maximum))
        return -1;
    a->minimum = minimum;
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetAxisMaximum(BGRGraph* graph, int32_t axis, double maximum)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    if (!numeric(a))
        return 1;
    // The mirror case: to go from 0..100 down to -50..-10, the minimum has to be set first.
    if (!(maximum > a->minimum))
        return -1;
    a->maximum = maximum;
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetAxisRange(BGRGraph* graph, int32_t axis, double minimum, double maximum)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    if (!numeric(a))
        return 1;
    // Compares only the new pair with each other, so the range can move anywhere in one call.
    if (!(minimum < maximum))
        return -1;
    a->minimum = minimum;
    a->maximum = maximum;
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetAxisMinDateTime(BGRGraph* graph, int32_t axis, const ShDateTime& value)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    BGRDateTimeValue* first = makeDateTime(a, value);
    if (!first)
        return -2;
    // Without an upper bound any minimum is accepted. Equal values are refused, and the rejected
    // object is deleted here because no slot has taken it.
    if (a->upperBound && first->compare(a->upperBound) >= 0) {
        delete first;
        return -3;
    }
    replace(a->lowerBound, first);
    return 0;
}

int32_t bgrSetAxisMaxDateTime(BGRGraph* graph, int32_t axis, const ShDateTime& value)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    // Needs a lower bound to compare with, so on a fresh axis the minimum is set first;
    // bgrSetAxisDateTimeRange sets both at once.
    if (!a || !a->lowerBound)
        return -1;
    BGRDateTimeValue* last = makeDateTime(a, value);
    if (!last)
        return -3;
    if (last->compare(a->lowerBound) <= 0) {
        delete last;
        return -4;
    }
    replace(a->upperBound, last);
    return 0;
}

int32_t bgrSetAxisDateTimeRange(
    BGRGraph* graph, int32_t axis, const ShDateTime& minimum, const ShDateTime& maximum)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    // Both values are made and compared before either slot changes, and each failure path deletes
    // what was made so far.
    BGRDateTimeValue* first = makeDateTime(a, minimum);
    if (!first)
        return -1;
    BGRDateTimeValue* last = makeDateTime(a, maximum);
    if (!last) {
        delete first;
        return -6;
    }
    if (last->compare(first) <= 0) {
        delete first;
        delete last;
        return -3;
    }
    replace(a->lowerBound, first);
    replace(a->upperBound, last);
    return 0;
}

int32_t bgrGetAxisMinDateTime(const BGRGraph* graph, int32_t axis, ShDateTime* out)
{
    const BGRAxis* a = bgrGetAxis(graph, axis);
    // A bound may hold a number value set from text, so the kind is checked before the cast; on
    // failure `out` is not written.
    if (!a || !a->lowerBound || a->lowerBound->kind() != kBgrValueDateTime)
        return -1;
    *out = static_cast<const BGRDateTimeValue*>(a->lowerBound)->value;
    return 0;
}

int32_t bgrGetAxisMaxDateTime(const BGRGraph* graph, int32_t axis, ShDateTime* out)
{
    const BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a || !a->upperBound || a->upperBound->kind() != kBgrValueDateTime)
        return -1;
    *out = static_cast<const BGRDateTimeValue*>(a->upperBound)->value;
    return 0;
}

int32_t bgrSetAxisRangeText(
    BGRGraph* graph, int32_t axis, const WCHAR* minimum, const WCHAR* maximum)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a || a->dataType == kBgrTypeString)
        return -1;
    // The axis type picks one class for both values, so the comparison below is between like
    // kinds. They start as placeholders and get their content from setText.
    const bool number = numeric(a);
    BGRValue* first = number ? static_cast<BGRValue*>(bgrNew<BGRNumberValue>(a, a->valuePart, 0.0))
                             : bgrNew<BGRDateTimeValue>(a, a->valuePart, ShDateTime{});
    if (!first)
        return number ? kNumberMinimumNotMade : kDateMinimumNotMade;
    BGRValue* last = number ? static_cast<BGRValue*>(bgrNew<BGRNumberValue>(a, a->valuePart, 0.0))
                            : bgrNew<BGRDateTimeValue>(a, a->valuePart, ShDateTime{});
    if (!last) {
        delete first;
        return number ? kNumberMaximumNotMade : kDateMaximumNotMade;
    }
    int32_t result = 0;
    // The code tells what failed: -1 the minimum text, -2 the maximum text, -3 the order. On a
    // number axis "10" and "5" both read well but end in -3.
    if (!minimum || first->setText(minimum) != 0)
        result = -1;
    else if (!maximum || last->setText(maximum) != 0)
        result = -2;
    else if (last->compare(first) <= 0)
        result = -3;
    if (result != 0) {
        delete first;
        delete last;
        return result;
    }
    // Copies the numbers into the fields that the number setters and bgrAxisMinText use, so these
    // agree with the bound objects.
    if (number) {
        first->number(&a->minimum);
        last->number(&a->maximum);
    }
    replace(a->lowerBound, first);
    replace(a->upperBound, last);
    bgrMarkDirty(graph);
    return 0;
}
