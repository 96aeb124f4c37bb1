#pragma once
// The business-graph object: its kind and size, 3D view, bar spacing and
// overlap, legend placement, sort orders, frame and null-data flags, its
// display attributes and drawing context, its nine text parts and its
// series.  Every change only records the value and sets the rebuild mark;
// the next paint rebuilds.

#include <cstdint>

#include "graph/disp_object.h"
#include "graph/draw_context.h"
#include "graph/graph_string.h"
#include "graph/ptr_array.h"
#include "graph/text_part.h"
#include "platform/gdi/gdi_owners.h"

class BGRAxis;
class BGRCategoryTable;
class BGRSeries;

// Text part numbers.
enum BGRPartNumber : int32_t {
    kBgrPartLegend = 0,
    kBgrPartTitle = 1,
    kBgrPartSeriesLabel = 2,
    kBgrPartCategoryLabel = 3,
    kBgrPartValuesLabel = 4,
    kBgrPartSeriesValues = 5,
    kBgrPartCategoryValues = 6,
    kBgrPartValuesValues = 7,
    kBgrPartLegendToo = 8,
    kBgrPartPie = 9,
};
inline constexpr int32_t kBgrTextParts = 9;

// Sample states.
inline constexpr int32_t kBgrRealData = 0;

// The layout boxes: title, legend, plot region, the titles and label bands
// of the horizontal, vertical and series axes, and the plot area.
inline constexpr int32_t kBgrLayoutBoxes = 10;
struct BGRBoxTable {
    int32_t x[kBgrLayoutBoxes];
    int32_t y[kBgrLayoutBoxes];
    int32_t w[kBgrLayoutBoxes];
    int32_t h[kBgrLayoutBoxes];
};

class BGRGraph : public BGRDispObject {
public:
    // A graph with its drawing context, display attributes and text parts.
    explicit BGRGraph(BGRPlace place);
    BGRGraph(const BGRGraph&) = delete;
    ~BGRGraph() override;
    int32_t kind() const override { return kBgrKindGraph; }
    // Whether it is not a pie (the order of draw list 2).
    virtual bool notPie() const;

    int32_t type = 0;
    int32_t baseKind = 0;
    int32_t threeD = 0;
    int32_t solid3D = 0;
    int32_t stacked = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t frame = 0;
    int32_t legendPlacement = 0;
    int32_t rebuild = 1;
    int32_t drawnOnce = 0;
    int32_t sample = kBgrRealData;
    double overlap = 0.0;
    double spacing = 1.0;
    int16_t elevation = 0;
    int16_t rotation = 0;
    int16_t perspective = 1;
    double depth = 1.0;
    int32_t seriesSort = 0;
    int32_t dataTypesChangeable = 1;
    int32_t plotNullData = 0;
    BGRString title;
    // Parts 1 to 9 in slots 1 to 9 (the legend also answers 0).
    BGRTextPart* parts[kBgrTextParts + 1] = {};
    BGRPtrArray series;  // BGRSeries, step 25
    // Series, category and values axis, and the categories.
    BGRAxis* axes[3] = {};
    BGRCategoryTable* categories = nullptr;
    // The hidden report that evaluates the text parts: its window, whether
    // the graph destroys it, the report given to its compile as owner, and
    // the column of each part's display field.
    HWND textReport = nullptr;
    int32_t ownsTextReport = 0;
    void* ownerReport = nullptr;
    int16_t displayColumns[kBgrTextParts + 1] = {};
    BGRBoxTable boxes = {};
    int32_t plotCentreX = 0;
    int32_t plotCentreY = 0;
    int32_t plotSize = 0;
    // The window the graph draws for (measuring, the clipboard), the control
    // that made it, the caller's own value, and the drawing of the last
    // build into a bitmap (none until one succeeds).
    HWND window = nullptr;
    void* owner = nullptr;
    int32_t userValue = 0;
    vx::gdi::GdiObject<HBITMAP> bitmap;
};

// A graph with a fresh sub-pool of the context (made current), and its end
// with that sub-pool.  Null when memory runs out.
BGRGraph* bgrNewGraph(MemContext* context);
void bgrDestroyGraph(BGRGraph* graph);

// The text part of a number, or null.
BGRTextPart* bgrPartOfType(BGRGraph* graph, int32_t part);
int32_t bgrGetPartDispAttr(BGRGraph* graph, int32_t part, BGRPartAttr* record);
int32_t bgrSetPartDispAttr(BGRGraph* graph, int32_t part, const BGRPartAttr* record);
int32_t bgrGetPartExpression(BGRGraph* graph, int32_t part, const WCHAR** text);
int32_t bgrGetPartFormat(BGRGraph* graph, int32_t part, const WCHAR** text);
int16_t bgrGetPartFontHeight(BGRGraph* graph, int32_t part);
int32_t bgrSetPartFontHeight(BGRGraph* graph, int32_t part, int16_t height);

// Settings: 0 when taken as given, 1 when clamped, -1 when refused; each
// marks the graph for rebuild.
int32_t bgrSet3D(BGRGraph* graph, int32_t value);
int32_t bgrSetOverlap(BGRGraph* graph, int32_t percent);
int32_t bgrSetSpacing(BGRGraph* graph, int32_t percent);
int32_t bgrSetElevation(BGRGraph* graph, int32_t degrees);
int32_t bgrSetRotation(BGRGraph* graph, int32_t degrees);
int32_t bgrSetPerspective(BGRGraph* graph, int32_t value);
int32_t bgrSetDepth(BGRGraph* graph, int32_t percent);
int32_t bgrSetFrame(BGRGraph* graph, int32_t value);
int32_t bgrSetLegendPlacement(BGRGraph* graph, int32_t code);
int32_t bgrSetWidth(BGRGraph* graph, int32_t width);
int32_t bgrSetHeight(BGRGraph* graph, int32_t height);
int32_t bgrSetSolid3D(BGRGraph* graph, int32_t value);
int32_t bgrSetStacked(BGRGraph* graph, int32_t value);
// 0 unsorted, 1 ascending, 2 descending by name; a change sorts the series
// of real data at once.  Always 0.
int32_t bgrSetSeriesSort(BGRGraph* graph, int32_t order);
// Whether the axes' data types may be set; stored without marking; 0.
int32_t bgrSetDataTypesChangeable(BGRGraph* graph, int32_t value);
// Whole percentages of the stored fractions.
int32_t bgrGetOverlap(const BGRGraph* graph);
int32_t bgrGetSpacing(const BGRGraph* graph);
int32_t bgrGetDepth(const BGRGraph* graph);

// Sets the rebuild mark; 0.
int32_t bgrMarkDirty(BGRGraph* graph);
// The default font height becomes the graph's height / 20; 0.
int32_t bgrResetDefaultFontHeight(BGRGraph* graph);

// Series by 1-based index (null outside), and their count.
BGRSeries* bgrSeriesAt(const BGRGraph* graph, int32_t index);
int32_t bgrSeriesCount(const BGRGraph* graph);
// The graph's colours, resolved; 0 without attributes.
uint32_t bgrGraphForeColor(BGRGraph* graph);
uint32_t bgrGraphBackColor(BGRGraph* graph);

// The settings of a new graph: column graph type 6, no overlap, spacing
// 1.0, framed, the default title, series sorted ascending, pie labels on a
// transparent background, bottom-aligned from the left.
int32_t bgrSetNewGraphDefaults(BGRGraph* graph);
