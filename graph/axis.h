#pragma once
// The axes of a graph: the series axis (drawn in 3D graphs only), the
// category axis and the values axis.  An axis holds what the user set
// (range, divisions, scale, lines and tics, data type, rounding), what the
// scaling computed, its label and value-label text parts, the state of the
// label iteration, and exchanges its settings through one record.

#include <cstdint>

#include "graph/graph_value.h"
#include "graph/text_part.h"

class BGRGraph;

// Axis kinds.
inline constexpr int32_t kBgrSeriesAxis = 0;
inline constexpr int32_t kBgrCategoryAxis = 1;
inline constexpr int32_t kBgrValuesAxis = 2;
inline constexpr int32_t kBgrAxisCount = 3;

// Scale types.
inline constexpr int32_t kBgrScaleLinear = 0;
inline constexpr int32_t kBgrScaleLog10 = 1;
inline constexpr int32_t kBgrScaleLn = 2;

// Round-to units beside the date-time ones of graph_value.h.
inline constexpr int32_t kBgrUnitNumber = 8;
inline constexpr int32_t kBgrUnitString = 9;

// The line style of an axis that shows no labels.
inline constexpr int32_t kBgrAxisNoLine = 5;

// The eleven style values in stored order.
enum BGRAxisStyle : int32_t {
    kBgrStyleScaleValue,
    kBgrStyleScaleType,
    kBgrStyleFrame,
    kBgrStylePrimaryLine,
    kBgrStyleSecondaryLine,
    kBgrStyleMajorGrid,
    kBgrStyleMinorGrid,
    kBgrStyleDropLines,
    kBgrStyleOriginLine,
    kBgrStyleMajorTic,
    kBgrStyleMinorTic,
    kBgrAxisStyles,
};

class BGRAxis : public BGRObject {
public:
    // An axis of the kind with the defaults, its parts made from the
    // template with the given colours.
    BGRAxis(BGRPlace place, BGRGraph* graph, int32_t kind, const BGRDisp* disp,
        const BGRTextPart* labelTemplate, const BGRTextPart* valueTemplate);
    BGRAxis(const BGRAxis&) = delete;
    // Frees the values and the parts it owns.
    ~BGRAxis() override;
    // 9 series axis, 10 category axis, 11 values axis.
    virtual int32_t elementCode() const;

    BGRGraph* graph;
    int32_t axisKind;
    BGRTextValue* label = nullptr;     // the axis title
    BGRTextPart* labelPart = nullptr;  // owned
    BGRTextPart* valuePart = nullptr;  // the value labels
    bool ownsValuePart = false;
    int32_t autoscale = 1;
    double minimum = 0;
    double maximum = 0;
    double majorStep = 0;
    double minorStep = 0;
    double roundTo = 0;
    int16_t majorDivisions = 0;
    int16_t minorDivisions = 0;
    int16_t divisionCount = 0;
    int32_t style[kBgrAxisStyles] = {};
    int32_t shadeBackEdge = 0;
    int32_t dataType = kBgrTypeString;
    int32_t roundToUnit = 0;
    int32_t displayEvery = 0;
    int32_t majorTic = 0;
    int32_t minorTic = 0;
    // Label iteration.
    BGRValue* labelValue = nullptr;
    BGRValue* displayValue = nullptr;
    int32_t labelIndex = 0;
    int32_t labelColumn = 0;
    int32_t displayColumn = 0;
    BGRValue* lowerBound = nullptr;
    BGRValue* upperBound = nullptr;
    // The date-time unit (1 to 7) the scaling counts the major step in.
    int32_t stepUnit = 0;
};

// The record through which the graph control reads and writes an axis.
struct BGRAxisSettings {
    const WCHAR* label;
    int32_t autoscale;
    double minimum;
    double maximum;
    double roundTo;
    int16_t majorDivisions;
    int16_t minorDivisions;
    int32_t style[kBgrAxisStyles];
    int32_t shadeBackEdge;
    BGRPartAttr valueAttr;
    BGRPartAttr labelAttr;
    int32_t dataType;
    int32_t roundToUnit;
    int32_t displayEvery;
    ShDateTime minimumDateTime;
    ShDateTime maximumDateTime;
};

// The axis of kind 0, 1 or 2; null for any other kind.
BGRAxis* bgrGetAxis(const BGRGraph* graph, int32_t kind);
int32_t bgrAxisGetSettings(BGRAxis* axis, BGRAxisSettings* settings);
int32_t bgrAxisSetSettings(BGRAxis* axis, const BGRAxisSettings* settings);
// 0; 1 when unchanged; -1 when the axis refuses the type.  A change clears
// the data the type no longer fits and refills sample data.
int32_t bgrAxisSetDataType(BGRAxis* axis, int32_t type);
// 0; -1 when the unit does not fit the data type (nothing changes).
int32_t bgrAxisSetRoundToUnit(BGRAxis* axis, int32_t unit);
int32_t bgrAxisSetRoundTo(BGRAxis* axis, double number);
int32_t bgrAxisSetRoundToText(BGRAxis* axis, const WCHAR* text);
// A user range of numbers or of date-times (the bound values).
int32_t bgrAxisSetNumberRange(BGRAxis* axis, double minimum, double maximum);
int32_t bgrAxisSetDateTimeRange(
    BGRAxis* axis, const ShDateTime& minimum, const ShDateTime& maximum);
// The minimum or maximum as text into the buffer; null for other types.
WCHAR* bgrAxisMinText(BGRAxis* axis, WCHAR* buffer, int32_t size);
WCHAR* bgrAxisMaxText(BGRAxis* axis, WCHAR* buffer, int32_t size);
void bgrAxisSetFontHeight(BGRAxis* axis, int32_t height);
void bgrAxisScaleFont(BGRAxis* axis, double factor);
// 5, 6 or 7, the text part of the value labels.
int32_t bgrAxisPartNumber(const BGRAxis* axis);
// Destroys the display value and the label value of the iteration.
void bgrAxisDropLabels(BGRAxis* axis);
// Whether the axis is a number axis placed by value: the values axis, or
// the category axis of a scatter graph, of data type number.
bool bgrAxisIsNumeric(const BGRAxis* axis);
