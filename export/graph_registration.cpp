/*
 * Connects the report engine's graph controls to the graph library by filling a shared table of
 * function pointers and installing the routine that paints a graph control. Many entries point
 * straight at library functions. The helpers here adapt the others: they turn the report side's
 * value structs into datums, pick one of several setters from a selector argument, or narrow a
 * number to 16 bits. Painting takes a separate path, in which the graph is built from the rows
 * under a busy mark and then drawn in the same call.
 */
#include "export/graph_registration.h"

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/graph_cache.h"
#include "engine/controls/graph_engine.h"
#include "engine/controls/graph_gob.h"
#include "engine/paint/graph_rows.h"
#include "engine/paint/hosted_drawing.h"
#include "graph/axis_bounds.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_build.h"
#include "graph/graph_interface.h"
#include "graph/graph_types.h"
#include "graph/text_part.h"

namespace {

// The engine's data types of a point's values.
constexpr int32_t kDatumString = 1;
constexpr int32_t kDatumNumber = 2;
constexpr int32_t kDatumDateTime = 3;
constexpr int32_t kDatumTime = 5;
// A point given as category and value.
constexpr int32_t kTwoValues = 2;

// Fills the member that belongs to the value's type and leaves the others zeroed. The null flag is
// copied whatever the type is, so a null number still arrives as a number datum. A type without a
// case of its own is treated as a string.
BGRDatum datumOf(const RFGraphValue& value)
{
    BGRDatum datum{};
    datum.null = value.null;
    switch (value.type) {
    case RF_GRAPH_VALUE_NUMBER:
        datum.type = kDatumNumber;
        datum.number = value.number;
        break;
    case RF_GRAPH_VALUE_TIME:
        datum.type = kDatumTime;
        datum.dateTime = value.dateTime;
        break;
    case RF_GRAPH_VALUE_DATETIME:
        datum.type = kDatumDateTime;
        datum.dateTime = value.dateTime;
        break;
    default:
        datum.type = kDatumString;
        // A null text pointer becomes empty text, so a string datum gets its text set either way.
        datum.text = value.text ? value.text : u"";
        break;
    }
    return datum;
}

// Returns -1 when the graph has no series at that index, and then leaves the graph unmarked.
int32_t addDataPoint(
    BGRGraph* graph, int32_t series, const RFGraphValue& category, const RFGraphValue& value)
{
    BGRSeries* s = bgrSeriesAt(graph, series);
    if (!s)
        return -1;
    bgrMarkDirty(graph);
    // The order matters: the category comes first and the value second, matching the count of two
    // passed below.
    const BGRDatum data[kTwoValues] = {datumOf(category), datumOf(value)};
    return bgrSeriesInsertPointData(s, 0, data, kTwoValues);
}

// Axis 0 is the series axis and 1 the category axis. Whatever else is passed, not just 2, sets the
// type of the values.
int32_t setDataType(BGRGraph* graph, int32_t axis, int32_t type)
{
    switch (axis) {
    case 0:
        return bgrSetSeriesDataType(graph, type);
    case 1:
        return bgrSetCategoryDataType(graph, type);
    default:
        return bgrSetValuesDataType(graph, type);
    }
}

// Serves all axis settings through one table entry: the setting picks the library setter, whose
// result is returned unchanged. A new setting needs its enumerator and a case here.
int32_t setAxis(BGRGraph* graph, int32_t axis, RFGraphAxisSetting setting, int32_t value)
{
    // The two division settings and the label interval take a 16-bit count, so their value has to
    // lie between -32768 and 32767 to arrive unchanged. The other settings use the full value.
    const auto count = static_cast<int16_t>(value);
    switch (setting) {
    case RFGraphAxisSetting::AutoScale:
        return bgrSetAxisAutoScale(graph, axis, value);
    case RFGraphAxisSetting::DropLines:
        return bgrSetAxisDropLines(graph, axis, value);
    case RFGraphAxisSetting::Frame:
        return bgrSetAxisFrame(graph, axis, value);
    case RFGraphAxisSetting::MajorDivisions:
        return bgrSetAxisMajorDivisions(graph, axis, count);
    case RFGraphAxisSetting::MajorGridLine:
        return bgrSetAxisMajorGridLine(graph, axis, value);
    case RFGraphAxisSetting::MajorTic:
        return bgrSetAxisMajorTic(graph, axis, value);
    case RFGraphAxisSetting::MinorDivisions:
        return bgrSetAxisMinorDivisions(graph, axis, count);
    case RFGraphAxisSetting::MinorGridLine:
        return bgrSetAxisMinorGridLine(graph, axis, value);
    case RFGraphAxisSetting::MinorTic:
        return bgrSetAxisMinorTic(graph, axis, value);
    case RFGraphAxisSetting::OriginLine:
        return bgrSetAxisOriginLine(graph, axis, value);
    case RFGraphAxisSetting::PrimaryLine:
        return bgrSetAxisPrimaryLine(graph, axis, value);
    case RFGraphAxisSetting::RoundToUnit:
        return bgrSetAxisRoundToUnit(graph, axis, value);
    case RFGraphAxisSetting::ScaleType:
        return bgrSetAxisScaleType(graph, axis, value);
    case RFGraphAxisSetting::ScaleValue:
        return bgrSetAxisScaleValue(graph, axis, value);
    case RFGraphAxisSetting::SecondaryLine:
        return bgrSetAxisSecondaryLine(graph, axis, value);
    case RFGraphAxisSetting::ShadeBackEdge:
        return bgrSetAxisShadeBackEdge(graph, axis, value);
    case RFGraphAxisSetting::DisplayEveryNLabels:
        return bgrSetAxisDisplayEveryNLabels(graph, axis, count);
    }
    // Reached when the setting matches no case. The switch has no default label, which lets a
    // compiler warn about an enumerator left out.
    return -1;
}

// When one bound is asked for, the other argument is ignored, so a caller may pass a placeholder
// for it. With both, the pair goes over in a single call, and the library never sees a new minimum
// beside an old maximum.
int32_t setAxisNumbers(
    BGRGraph* graph, int32_t axis, RFGraphBounds which, double minimum, double maximum)
{
    switch (which) {
    case RFGraphBounds::Minimum:
        return bgrSetAxisMinimum(graph, axis, minimum);
    case RFGraphBounds::Maximum:
        return bgrSetAxisMaximum(graph, axis, maximum);
    default:
        return bgrSetAxisRange(graph, axis, minimum, maximum);
    }
}

// The date and time counterpart of setAxisNumbers, with the same choice of bounds.
int32_t setAxisDateTimes(BGRGraph* graph, int32_t axis, RFGraphBounds which,
    const ShDateTime& minimum, const ShDateTime& maximum)
{
    switch (which) {
    case RFGraphBounds::Minimum:
        return bgrSetAxisMinDateTime(graph, axis, minimum);
    case RFGraphBounds::Maximum:
        return bgrSetAxisMaxDateTime(graph, axis, maximum);
    default:
        return bgrSetAxisDateTimeRange(graph, axis, minimum, maximum);
    }
}

int32_t setPartDisplay(BGRGraph* graph, int32_t part, const RFGraphPartDisplay& display)
{
    // Zeroed first, so a field of the record that is not assigned below reaches the library as
    // zero rather than as stack garbage.
    BGRPartAttr record{};
    record.textColour = display.textColour;
    record.backColour = display.backColour;
    record.autosize = display.autosize;
    record.hAlign = display.alignment;
    record.font = display.font;
    record.format = display.format;
    record.expression = display.expression;
    return bgrSetPartDispAttr(graph, part, &record);
}

// Marks a graph control busy while the painter builds and draws its graph,
// so that a redraw the build causes does not drop it; the mark goes with
// the scope, also when an error unwinds through the drawing.
class BusyScope {
public:
    explicit BusyScope(RFGraphRecord* graph) : graph_(graph), before_(graph->runFlags)
    {
        graph_->runFlags |= RF_GRAPH_BUSY;
    }
    // Puts back the busy bit alone, so other run flags changed while drawing keep their new
    // values. If the control was already busy when the scope began, the bit stays set, and an
    // inner scope does not end an outer one.
    ~BusyScope()
    {
        graph_->runFlags =
            static_cast<uint16_t>((graph_->runFlags & ~RF_GRAPH_BUSY) | (before_ & RF_GRAPH_BUSY));
    }
    // A copy would restore the flag a second time, possibly while the first scope is still
    // drawing.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    RFGraphRecord* graph_;
    // The whole flag word from before the scope, of which the destructor reads just the busy bit.
    uint16_t before_;
};

// The painter's drawing of a graph control: the graph built from the rows,
// drawn through its bitmap on the screen and directly while printing and
// into metafiles.  A nested child's graph is built afresh.
void drawGraph(RFReportRecord* report, RFObjectRecord* control, int32_t row, const RECT& rect,
    HDC dc, HDC measure, bool direct, bool nested)
{
    // The type has to be checked before the control's record is treated as a graph record below.
    if (!control || control->type != RF_GOB_GRAPH)
        return;
    if (nested)
        rfGraphResetData(report, control, nullptr);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // An empty rectangle ends the drawing before a graph is built. A nested graph's data has
    // already been reset by then.
    if (width <= 0 || height <= 0)
        return;
    // Lives to the end of the function, so the mark covers the build, either way of drawing, and
    // the early return when no graph comes back.
    BusyScope busy(rfGobRecordAs<RFGraphRecord>(control));
    BGRGraph* graph = rfBuildGraphData(report, control, row, width, height, dc);
    if (!graph)
        return;
    // Direct drawing takes a second device context to measure with, besides the one it draws on;
    // the bitmap way gets the target alone.
    if (direct)
        bgrDraw(graph, measure, dc, rect.left, rect.top, width, height);
    else
        bgrPaint(graph, dc, rect.left, rect.top, width, height);
}

}  // namespace

// Has to run before a graph control uses the table. Running it again stores the same pointers.
void rfRegisterGraphService()
{
    RFGraphEngine& e = rfGraphEngine();
    e.create = bgrCreateForGob;
    e.destroy = bgrDestroy;
    e.setGraphType = bgrSetGraphType;
    e.setFrame = bgrSetFrame;
    e.setColor = bgrSetColor;
    e.setBackColor = bgrSetBackColor;
    e.setShadeColor = bgrSetShadeColor;
    e.setPerspective = bgrSetPerspective;
    e.setRotation = bgrSetRotation;
    e.setDepth = bgrSetDepth;
    e.setElevation = bgrSetElevation;
    e.setSpacing = bgrSetSpacing;
    // Adapts the table's 32-bit argument to the library's 16-bit one. The lambda captures nothing,
    // so it can serve as a plain function pointer.
    e.setOverlapPercent = [](BGRGraph* graph, int32_t value) {
        return bgrSetOverlapPercent(graph, static_cast<int16_t>(value));
    };
    e.setTitle = bgrSetTitle;
    e.setPlotNullData = bgrSetPlotNullData;
    e.setLegend = bgrSetLegend;
    e.setDataType = setDataType;
    e.setSeriesSort = bgrSetSeriesSort;
    e.setCategorySort = bgrSetCategorySort;
    e.setAxis = setAxis;
    e.setAxisLabel = bgrSetAxisLabel;
    e.setAxisRoundTo = bgrSetAxisRoundTo;
    e.setAxisNumbers = setAxisNumbers;
    e.setAxisDateTimes = setAxisDateTimes;
    e.setPartDisplay = setPartDisplay;
    e.setPartFontHeight = bgrSetPartFontHeight;
    e.addSeries = bgrAddSeries;
    e.addDataPoint = addDataPoint;
    e.setDataPointNull = bgrSetDataPointNull;
    e.paint = bgrPaint;
    e.draw = bgrDraw;
    // The painter finds its routine in this separate structure, not in the engine table filled
    // above.
    rfHostedDrawing().graph = drawGraph;
}
