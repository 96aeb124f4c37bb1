/*
 * Keeps the user-set state of a graph axis consistent: its range, data type, rounding unit and the
 * text parts of its title and value labels. One record carries that state out and in, and storing
 * it runs through the same range, type and unit functions that callers can use singly, so their
 * rules hold there too. The data type steers the rest: it decides whether the range lives in two
 * number fields or in two date-time objects, and which rounding units are accepted.
 */
#include "graph/axis.h"

#include <cmath>

#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_types.h"
#include "graph/sample_data.h"
#include "graph/series.h"

namespace {

constexpr int32_t kUnsetLine = 5;
constexpr int32_t kDefaultMajorTic = 2;
constexpr double kValuesMaximum = 100.0;
constexpr int32_t kFirstElementCode = 9;
constexpr double kHalf = 0.5;

// The part number of the value labels of each kind.
constexpr int32_t kValuePart[kBgrAxisCount] = {
    kBgrPartSeriesValues, kBgrPartCategoryValues, kBgrPartValuesValues};

bool scatter(const BGRGraph* graph) { return graph && graph->baseKind == kBgrScatterKind; }

// Clears the pointer along with the object, so a slot can be dropped again or tested for null
// afterwards. An empty slot is fine, since deleting null does nothing.
void dropValue(BGRValue*& value)
{
    delete value;
    value = nullptr;
}

ShDateTime boundDateTime(const BGRValue* value)
{
    // The kind is checked before the cast because bgrSetAxisRangeText can put number values in the
    // bound slots. An empty slot or another kind gives a default ShDateTime.
    if (value && value->kind() == kBgrValueDateTime)
        return static_cast<const BGRDateTimeValue*>(value)->value;
    return ShDateTime{};
}

// Formats "[TIME]" for time axes and "[General]" for the others, keeping
// any other format, compiled again for the type.
void reapplyFormat(BGRTextPart* part, int32_t type)
{
    if (!part)
        return;
    part->dataType = type;
    bgrPartSetFormat(part, bgrStrGetText(&part->format), type, true);
    bgrPartCompiledFormat(part);
}

}  // namespace

// Starts from the member defaults of the class and changes only what differs. The title is built
// on labelPart, so that pointer has to be set before it.
BGRAxis::BGRAxis(BGRPlace place, BGRGraph* graph, int32_t kind, const BGRDisp* disp,
    const BGRTextPart* labelTemplate, const BGRTextPart* valueTemplate)
    : BGRObject(place), graph(graph), axisKind(kind)
{
    (void)disp;
    labelPart = const_cast<BGRTextPart*>(labelTemplate);
    valuePart = const_cast<BGRTextPart*>(valueTemplate);
    label = bgrNewIn<BGRTextValue>(place, labelPart, u"");
    // Gives 5 to the five styles from secondary line to origin line. The loop relies on their
    // being neighbours in BGRAxisStyle: a style inserted between them would get 5 too.
    for (int32_t s = kBgrStyleSecondaryLine; s <= kBgrStyleOriginLine; ++s)
        style[s] = kUnsetLine;
    style[kBgrStyleMajorTic] = kDefaultMajorTic;
    if (kind == kBgrCategoryAxis)
        shadeBackEdge = 1;
    // A values axis starts with numbers from 0 to 100, the 0 coming from the member default, and
    // takes back the 5 that the loop gave its origin line.
    if (kind == kBgrValuesAxis) {
        dataType = kBgrTypeNumber;
        maximum = kValuesMaximum;
        style[kBgrStyleOriginLine] = 0;
    }
}

BGRAxis::~BGRAxis()
{
    bgrAxisDropLabels(this);
    dropValue(lowerBound);
    dropValue(upperBound);
    delete label;
    // The constructor merely stores the pointer it is given and leaves ownsValuePart false, so the
    // part is deleted here only if the flag was set later. The values made with the part are gone
    // by then.
    if (ownsValuePart)
        delete valuePart;
}

int32_t BGRAxis::elementCode() const { return kFirstElementCode + axisKind; }

BGRAxis* bgrGetAxis(const BGRGraph* graph, int32_t kind)
{
    if (!graph || kind < kBgrSeriesAxis || kind >= kBgrAxisCount)
        return nullptr;
    return graph->axes[kind];
}

// The data type alone is not enough: a category axis outside a scatter graph can have the number
// type and still fails this test, as does a series axis.
bool bgrAxisIsNumeric(const BGRAxis* axis)
{
    if (axis->dataType != kBgrTypeNumber)
        return false;
    return axis->axisKind == kBgrValuesAxis ||
        (axis->axisKind == kBgrCategoryAxis && scatter(axis->graph));
}

int32_t bgrAxisPartNumber(const BGRAxis* axis)
{
    if (!axis || axis->axisKind < kBgrSeriesAxis || axis->axisKind >= kBgrAxisCount)
        return 0;
    return kValuePart[axis->axisKind];
}

void bgrAxisDropLabels(BGRAxis* axis)
{
    dropValue(axis->displayValue);
    dropValue(axis->labelValue);
}

// Each case settles the type and returns early if it is refused or unchanged, before anything is
// cleared, so such a call costs no data. A real change clears the group tied to the axis: series,
// categories or points.
int32_t bgrAxisSetDataType(BGRAxis* axis, int32_t type)
{
    BGRGraph* graph = axis->graph;
    switch (axis->axisKind) {
    case kBgrSeriesAxis:
        // A series axis takes strings only; 0 asks for the default, which is string as well.
        if (type != 0 && type != kBgrTypeString)
            return -1;
        type = kBgrTypeString;
        if (type == axis->dataType)
            return 1;
        bgrClearGraphData(graph, kBgrClearSeries);
        break;
    case kBgrCategoryAxis:
        // Type 0 picks the default, number for a scatter graph and string otherwise. The range
        // test relies on string being the lowest type code and time the highest.
        if (type == 0)
            type = scatter(graph) ? kBgrTypeNumber : kBgrTypeString;
        if (type < kBgrTypeString || type > kBgrTypeTime ||
            (type == kBgrTypeString && scatter(graph)))
            return -1;
        if (type == axis->dataType)
            return 1;
        bgrClearGraphData(graph, kBgrClearCategories);
        break;
    case kBgrValuesAxis:
        if (type == 0)
            type = kBgrTypeNumber;
        // The comparison is <= here, unlike the category case, because values cannot be strings.
        // Pie and stacked graphs accept numbers only.
        if (type <= kBgrTypeString || type > kBgrTypeTime ||
            ((graph->baseKind == kBgrPieKind || graph->stacked) && type != kBgrTypeNumber))
            return -1;
        if (type == axis->dataType)
            return 1;
        bgrClearGraphData(graph, kBgrClearPoints);
        break;
    default:
        return -1;
    }
    axis->dataType = type;
    // The former unit may not fit the new type, so it is replaced: 9 for strings, 8 for numbers
    // and 0 for the date-time types.
    axis->roundToUnit =
        type == kBgrTypeString ? kBgrUnitString : (type == kBgrTypeNumber ? kBgrUnitNumber : 0);
    reapplyFormat(axis->valuePart, type);
    bgrRefreshSampleData(graph);
    return 0;
}

int32_t bgrAxisSetRoundToUnit(BGRAxis* axis, int32_t unit)
{
    // Unit 0 fits every type; the cases only add to that. The ranges rely on the unit codes
    // running from years down to microseconds, so hours pass for a date-time or a time but are
    // refused for a date.
    bool fits = unit == 0;
    switch (axis->dataType) {
    case kBgrTypeString:
        fits = fits || unit == kBgrUnitString;
        break;
    case kBgrTypeNumber:
        fits = fits || unit == kBgrUnitNumber;
        break;
    case kBgrTypeDateTime:
        fits = fits || (unit >= kBgrUnitYears && unit <= kBgrUnitMicroseconds);
        break;
    case kBgrTypeDate:
        fits = fits || (unit >= kBgrUnitYears && unit <= kBgrUnitDays);
        break;
    case kBgrTypeTime:
        fits = fits || (unit >= kBgrUnitHours && unit <= kBgrUnitMicroseconds);
        break;
    default:
        break;
    }
    if (!fits)
        return -1;
    axis->roundToUnit = unit;
    return 0;
}

int32_t bgrAxisSetRoundTo(BGRAxis* axis, double number)
{
    axis->roundTo = number;
    return 0;
}

int32_t bgrAxisSetRoundToText(BGRAxis* axis, const WCHAR* text)
{
    // Reads into a local, so text that is null or cannot be read leaves roundTo as it was.
    double number = 0;
    const int32_t result = text ? bgrReadNumber(&number, text) : -1;
    if (result == 0)
        axis->roundTo = number;
    return result;
}

int32_t bgrAxisSetNumberRange(BGRAxis* axis, double minimum, double maximum)
{
    axis->minimum = minimum;
    axis->maximum = maximum;
    return 0;
}

int32_t bgrAxisSetDateTimeRange(BGRAxis* axis, const ShDateTime& minimum, const ShDateTime& maximum)
{
    // The old bounds go before the new ones are made, so after a failure the slot concerned is
    // null. The pair is not compared here; bgrSetAxisDateTimeRange does that.
    dropValue(axis->lowerBound);
    dropValue(axis->upperBound);
    axis->lowerBound = bgrNew<BGRDateTimeValue>(axis, axis->valuePart, minimum);
    axis->upperBound = bgrNew<BGRDateTimeValue>(axis, axis->valuePart, maximum);
    return axis->lowerBound && axis->upperBound ? 0 : -1;
}

int32_t bgrAxisGetSettings(BGRAxis* axis, BGRAxisSettings* settings)
{
    *settings = BGRAxisSettings{};
    settings->label = axis->label ? bgrStrGetText(&axis->label->text) : nullptr;
    settings->autoscale = axis->autoscale;
    settings->roundTo = axis->roundTo;
    settings->majorDivisions = axis->majorDivisions;
    settings->minorDivisions = axis->minorDivisions;
    for (int32_t s = 0; s < kBgrAxisStyles; ++s)
        settings->style[s] = axis->style[s];
    settings->shadeBackEdge = axis->shadeBackEdge;
    settings->dataType = axis->dataType;
    settings->roundToUnit = axis->roundToUnit;
    settings->displayEvery = axis->displayEvery;
    if (axis->valuePart)
        bgrPartGetAttr(axis->valuePart, &settings->valueAttr);
    if (axis->labelPart)
        bgrPartGetAttr(axis->labelPart, &settings->labelAttr);
    // With autoscale on, the range fields keep the cleared values they got at the start.
    if (!axis->autoscale) {
        if (axis->dataType == kBgrTypeNumber) {
            settings->minimum = axis->minimum;
            settings->maximum = axis->maximum;
        } else if (bgrIsDateTimeType(axis->dataType)) {
            settings->minimumDateTime = boundDateTime(axis->lowerBound);
            settings->maximumDateTime = boundDateTime(axis->upperBound);
        }
    }
    return 0;
}

int32_t bgrAxisSetSettings(BGRAxis* axis, const BGRAxisSettings* settings)
{
    axis->autoscale = settings->autoscale;
    // Wipes the range in both its forms first, so a switch to autoscale or to another type leaves
    // no old limits behind.
    axis->minimum = 0;
    axis->maximum = 0;
    dropValue(axis->lowerBound);
    dropValue(axis->upperBound);
    if (!axis->autoscale) {
        // The axis still has its former type here, so the record's type chooses the form of the
        // range. Type 0 counts as number exactly where bgrAxisSetDataType would turn it into
        // number.
        const int32_t t = settings->dataType;
        const bool number = t == kBgrTypeNumber ||
            (t == 0 &&
                (axis->axisKind == kBgrValuesAxis ||
                    (axis->axisKind == kBgrCategoryAxis && scatter(axis->graph))));
        if (number)
            bgrAxisSetNumberRange(axis, settings->minimum, settings->maximum);
        else if (bgrIsDateTimeType(t))
            bgrAxisSetDateTimeRange(axis, settings->minimumDateTime, settings->maximumDateTime);
    }
    axis->roundTo = settings->roundTo;
    axis->displayEvery = settings->displayEvery;
    axis->majorDivisions = settings->majorDivisions;
    axis->minorDivisions = settings->minorDivisions;
    for (int32_t s = 0; s < kBgrAxisStyles; ++s)
        axis->style[s] = settings->style[s];
    axis->shadeBackEdge = settings->shadeBackEdge;
    // The type must come before the unit, which is checked against the stored type. In reverse,
    // days for an axis going from number to date would be refused, and the type change would then
    // set the unit to 0.
    bgrAxisSetDataType(axis, settings->dataType);
    bgrAxisSetRoundToUnit(axis, settings->roundToUnit);
    if (axis->label)
        axis->label->setText(settings->label);
    // Uses the type now stored in the axis, not the record's, which may be 0.
    if (axis->valuePart)
        bgrPartApplyAttr(axis->valuePart, &settings->valueAttr, axis->dataType);
    if (axis->labelPart)
        bgrPartApplyAttr(axis->labelPart, &settings->labelAttr, kBgrTypeString);
    return 0;
}

// A number is formatted through a temporary value built on the axis's value part. A date-time axis
// without a bound gives empty text; a string axis gives null, with the buffer already emptied.
WCHAR* bgrAxisMinText(BGRAxis* axis, WCHAR* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return nullptr;
    buffer[0] = 0;
    if (axis->dataType == kBgrTypeNumber) {
        BGRNumberValue number({axis->context(), axis->subPool()}, axis->valuePart, axis->minimum);
        return number.format(buffer, size);
    }
    if (!bgrIsDateTimeType(axis->dataType))
        return nullptr;
    return axis->lowerBound ? axis->lowerBound->format(buffer, size) : buffer;
}

// Mirrors bgrAxisMinText with the maximum and the upper bound; a change to one belongs in both.
WCHAR* bgrAxisMaxText(BGRAxis* axis, WCHAR* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return nullptr;
    buffer[0] = 0;
    if (axis->dataType == kBgrTypeNumber) {
        BGRNumberValue number({axis->context(), axis->subPool()}, axis->valuePart, axis->maximum);
        return number.format(buffer, size);
    }
    if (!bgrIsDateTimeType(axis->dataType))
        return nullptr;
    return axis->upperBound ? axis->upperBound->format(buffer, size) : buffer;
}

void bgrAxisSetFontHeight(BGRAxis* axis, int32_t height)
{
    if (axis->labelPart)
        axis->labelPart->font.lfHeight = height;
    if (axis->valuePart)
        axis->valuePart->font.lfHeight = height;
}

void bgrAxisScaleFont(BGRAxis* axis, double factor)
{
    // Adding a half before truncating rounds a positive height to the nearest: 10 scaled by 1.25
    // is 12.5, which becomes 13. The current height is the base, so repeated calls compound.
    if (axis->valuePart)
        axis->valuePart->font.lfHeight =
            static_cast<int16_t>(std::trunc(axis->valuePart->font.lfHeight * factor + kHalf));
}
