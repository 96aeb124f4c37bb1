#pragma once
// The graph engine as the report engine reaches it.  The graph engine sits
// above the engine, so a graph control makes, sets up, feeds, draws and
// destroys its engine graph through this table of operations, which the
// program's registration fills from the graph engine's function interface.
// While it is empty no graph is made and graph controls draw their border
// alone.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "runtime/values/date_time.h"

class BGRGraph;
struct MemContext;

// The per-axis settings taken as one whole number.
enum class RFGraphAxisSetting : int32_t {
    AutoScale,
    DropLines,
    Frame,
    MajorDivisions,
    MajorGridLine,
    MajorTic,
    MinorDivisions,
    MinorGridLine,
    MinorTic,
    OriginLine,
    PrimaryLine,
    RoundToUnit,
    ScaleType,
    ScaleValue,
    SecondaryLine,
    ShadeBackEdge,
    DisplayEveryNLabels,
};

// Which of an axis's bounds a call sets.
enum class RFGraphBounds : int32_t { Both, Minimum, Maximum };

// The data types of an axis as the engine numbers them.
inline constexpr int32_t RF_GRAPH_DATA_NONE = 0;
inline constexpr int32_t RF_GRAPH_DATA_STRING = 1;
inline constexpr int32_t RF_GRAPH_DATA_NUMBER = 2;
inline constexpr int32_t RF_GRAPH_DATA_DATETIME = 3;
inline constexpr int32_t RF_GRAPH_DATA_TIME = 5;

// Value types of a data point's two values.
inline constexpr int16_t RF_GRAPH_VALUE_NUMBER = 4;
inline constexpr int16_t RF_GRAPH_VALUE_TEXT = 6;
inline constexpr int16_t RF_GRAPH_VALUE_TIME = 13;
inline constexpr int16_t RF_GRAPH_VALUE_DATETIME = 14;

// One value of a data point: a number, a text or a date-time by its type.
struct RFGraphValue {
    int16_t type;
    bool null;
    double number;
    const WCHAR* text;
    ShDateTime dateTime;
};

// The display of one text part: colours, autosize, alignment (0 left, 1
// centre, 2 right), font, and the format and display expression (null
// leaves the engine's own).
struct RFGraphPartDisplay {
    uint32_t textColour;
    uint32_t backColour;  // the report colour unchanged when its bit 0x20000000 is set
    int32_t autosize;
    int32_t alignment;
    LOGFONTW font;
    const WCHAR* format;
    const WCHAR* expression;
};

struct RFGraphEngine {
    BGRGraph* (*create)(
        void* owner, MemContext* context, HWND window, int32_t width, int32_t height) = nullptr;
    int32_t (*destroy)(BGRGraph* graph) = nullptr;
    int32_t (*setGraphType)(BGRGraph* graph, int32_t type) = nullptr;
    int32_t (*setFrame)(BGRGraph* graph, int32_t frame) = nullptr;
    int32_t (*setColor)(BGRGraph* graph, uint32_t colour) = nullptr;
    int32_t (*setBackColor)(BGRGraph* graph, uint32_t colour) = nullptr;
    int32_t (*setShadeColor)(BGRGraph* graph, uint32_t colour) = nullptr;
    int32_t (*setPerspective)(BGRGraph* graph, int32_t value) = nullptr;
    int32_t (*setRotation)(BGRGraph* graph, int32_t value) = nullptr;
    int32_t (*setDepth)(BGRGraph* graph, int32_t value) = nullptr;
    int32_t (*setElevation)(BGRGraph* graph, int32_t value) = nullptr;
    int32_t (*setSpacing)(BGRGraph* graph, int32_t value) = nullptr;
    int32_t (*setOverlapPercent)(BGRGraph* graph, int32_t value) = nullptr;
    int32_t (*setTitle)(BGRGraph* graph, const WCHAR* text) = nullptr;
    int32_t (*setPlotNullData)(BGRGraph* graph, int32_t flag) = nullptr;
    int32_t (*setLegend)(BGRGraph* graph, int32_t placement) = nullptr;
    // Axis 0 series, 1 category, 2 values.
    int32_t (*setDataType)(BGRGraph* graph, int32_t axis, int32_t type) = nullptr;
    int32_t (*setSeriesSort)(BGRGraph* graph, int32_t order) = nullptr;
    int32_t (*setCategorySort)(BGRGraph* graph, int32_t order) = nullptr;
    int32_t (*setAxis)(
        BGRGraph* graph, int32_t axis, RFGraphAxisSetting setting, int32_t value) = nullptr;
    int32_t (*setAxisLabel)(BGRGraph* graph, int32_t axis, const WCHAR* text) = nullptr;
    int32_t (*setAxisRoundTo)(BGRGraph* graph, int32_t axis, double value) = nullptr;
    int32_t (*setAxisNumbers)(BGRGraph* graph, int32_t axis, RFGraphBounds which, double minimum,
        double maximum) = nullptr;
    int32_t (*setAxisDateTimes)(BGRGraph* graph, int32_t axis, RFGraphBounds which,
        const ShDateTime& minimum, const ShDateTime& maximum) = nullptr;
    // Parts 1 to 9.
    int32_t (*setPartDisplay)(
        BGRGraph* graph, int32_t part, const RFGraphPartDisplay& display) = nullptr;
    int32_t (*setPartFontHeight)(BGRGraph* graph, int32_t part, int16_t height) = nullptr;
    // The number of the series of that name, added when absent.
    int32_t (*addSeries)(BGRGraph* graph, const WCHAR* name, int32_t position) = nullptr;
    // Appends a point to the series: its number, or a negative code.
    int32_t (*addDataPoint)(BGRGraph* graph, int32_t series, const RFGraphValue& category,
        const RFGraphValue& value) = nullptr;
    int32_t (*setDataPointNull)(BGRGraph* graph, int32_t series, int32_t point) = nullptr;
    // On the screen through the graph's cached bitmap; directly into the
    // target (measuring on `measure`) while printing and in metafiles.
    int32_t (*paint)(
        BGRGraph* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) = nullptr;
    int32_t (*draw)(BGRGraph* graph, HDC measure, HDC target, int32_t x, int32_t y, int32_t width,
        int32_t height) = nullptr;
};

// The operations, which the program's registration fills.
RFGraphEngine& rfGraphEngine();
// Whether every operation is filled.
bool rfGraphEngineComplete();
