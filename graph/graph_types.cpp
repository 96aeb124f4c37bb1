/*
 * Turns a graph type code from 0 to 16 into the settings a graph draws with, and into the names
 * and report codes of that type. A type change enters at bgrApplyGraphType, directly or by name,
 * which stores the code and its base kind before bgrSetTypeDefaults derives the view, legend and
 * flags from them. That function ends with bgrAdjustAxesToType, which reads the base kind and the
 * stacked flag, so the order of these steps matters. Type names come from string resources through
 * one static buffer that the list and the name search share.
 */
#include "graph/graph_types.h"

#include <initializer_list>
#include <string_view>

#include "graph/axis.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/hidden_report.h"
#include "graph/sample_data.h"
#include "graph/series.h"
#include "platform/resources/load_string.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"

namespace {

// The name of type t is string resource 2400 + t, so the types 0 to 16 use 2400 to 2416.
constexpr UINT kTypeNameBase = 2400;
constexpr int32_t kTypeNameUnits = 64;
constexpr int16_t kElevation = 20;
constexpr int16_t kPieElevation = -60;
constexpr int16_t kRotation = -20;
constexpr int16_t kPerspective = 2;
constexpr int16_t kPiePerspective = 1;
constexpr double kDepth = 1.0;
constexpr double kPieDepth = 0.5;
// Types by their flags.
constexpr int32_t kBar3DType = 2;
constexpr int32_t kBarSolidType = 3;
constexpr int32_t kBarStackedType = 4;
constexpr int32_t kBarStackedSolidType = 5;
constexpr int32_t kColumn3DType = 7;
constexpr int32_t kColumnSolidType = 8;
constexpr int32_t kColumnStackedType = 9;
constexpr int32_t kColumnStackedSolidType = 10;
constexpr int32_t kPie3DType = 14;
constexpr int32_t kArea3DType = 15;
constexpr int32_t kLine3DType = 16;
constexpr int32_t kLineType = 11;
constexpr int32_t kLegendLeft = 1;
constexpr int32_t kLegendBottom = 4;
constexpr int32_t kReportPie3D = 17;
// Font escapement counts tenths of a degree, so 900 turns a title by 90 degrees.
constexpr LONG kUpright = 900;

bool in(int32_t type, std::initializer_list<int32_t> list)
{
    for (int32_t t : list)
        if (t == type)
            return true;
    return false;
}

// The order of the type list.
constexpr int32_t kTypeListOrder[] = {0, 1, 6, 11, 12, 13, 15, 2, 7, 16, 14, 4, 9, 3, 8, 5, 10};

}  // namespace

// The position in the list is not the type code: the third entry is type 6. A name that fails to
// load still adds an empty entry, so the positions keep matching kTypeListOrder.
int32_t bgrFillGraphTypeList(HWND dialog, int control)
{
    HWND combo = GetDlgItem(dialog, control);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t type : kTypeListOrder) {
        const WCHAR* name = bgrGraphTypeName(type);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : u""));
    }
    return 0;
}

int32_t bgrCheckGraphType(int32_t code)
{
    return code >= 0 && code <= kBgrLastType ? code : kBgrInvalidType;
}

bool bgrTypeIs3D(int32_t type)
{
    return in(type, {kBar3DType, kColumn3DType, kPie3DType, kArea3DType, kLine3DType});
}

// A base kind is the code of the plain type that heads its group: 2 to 5 give 1, 7 to 10 give 6,
// and a plain type such as 13 gives itself.
int32_t bgrBaseKindOf(int32_t type)
{
    if (type >= kBar3DType && type <= kBarStackedSolidType)
        return kBgrBarKind;
    if (type >= kColumn3DType && type <= kColumnStackedSolidType)
        return kBgrColumnKind;
    if (type == kPie3DType)
        return kBgrPieKind;
    if (type == kArea3DType)
        return kBgrAreaKind;
    if (type == kLine3DType)
        return kBgrLineKind;
    return type;
}

// The codes shift by one up to type 13, which gives 14. Types 15 and 16 keep their codes, and type
// 14 takes 17 because its shifted code, 15, belongs to type 15.
int32_t bgrReportGraphType(int32_t type)
{
    if (type == kPie3DType)
        return kReportPie3D;
    if (type == kArea3DType || type == kLine3DType)
        return type;
    return type + 1;
}

// The result points to a static buffer that the next call overwrites, so a caller that keeps a
// name must copy it. Names are cut to 63 units and the terminator.
const WCHAR* bgrGraphTypeName(int32_t type)
{
    static WCHAR name[kTypeNameUnits];
    if (type < 0 || type > kBgrLastType)
        return nullptr;
    if (LoadStringW(bgrStyleInstance(), kTypeNameBase + type, name, kTypeNameUnits) <= 0)
        return nullptr;
    return name;
}

// Works from both type and baseKind, so a caller that changes the type must set the two first.
int32_t bgrSetTypeDefaults(BGRGraph* graph)
{
    const int32_t type = graph->type;
    if (type < 0 || type > kBgrLastType)
        return -1;
    const bool pie3D = type == kPie3DType;
    graph->elevation = pie3D ? kPieElevation : kElevation;
    graph->perspective = pie3D ? kPiePerspective : kPerspective;
    graph->depth = pie3D ? kPieDepth : kDepth;
    graph->rotation = kRotation;
    graph->threeD = bgrTypeIs3D(type) ? 1 : 0;
    const bool pie = graph->baseKind == kBgrPieKind;
    // Placement 0 stays 0; another placement is reset to suit the new kind.
    if (graph->legendPlacement != 0)
        graph->legendPlacement = pie ? kLegendLeft : kLegendBottom;
    // Stacked and solid are independent flags: types 5 and 10 set both, 4 and 9 only this one, 3
    // and 8 only the other.
    graph->stacked =
        in(type,
            {kBarStackedType, kBarStackedSolidType, kColumnStackedType, kColumnStackedSolidType})
        ? 1
        : 0;
    graph->solid3D =
        in(type, {kBarSolidType, kBarStackedSolidType, kColumnSolidType, kColumnStackedSolidType})
        ? 1
        : 0;
    // Only type 11 clears the flag; the other types leave it as it was.
    if (type == kLineType)
        graph->plotNullData = 0;
    if (BGRTextPart* legend = bgrPartOfType(graph, kBgrPartLegendToo))
        bgrPartSetExpression(legend, pie ? u"category" : u"series");
    // Comes last because the axis rules read the stacked flag set above.
    bgrAdjustAxesToType(graph);
    return 0;
}

int32_t bgrAdjustAxesToType(BGRGraph* graph)
{
    // The title of the upright axis stands upright: the category axis's in
    // bar graphs, the values axis's in the others.
    const bool bars = graph->baseKind == kBgrBarKind;
    if (BGRTextPart* category = bgrPartOfType(graph, kBgrPartCategoryLabel))
        category->font.lfEscapement = bars ? kUpright : 0;
    if (BGRTextPart* values = bgrPartOfType(graph, kBgrPartValuesLabel))
        values->font.lfEscapement = bars ? 0 : kUpright;
    // The data type changes in one direction only: leaving the scatter kind does not turn the axis
    // back to strings.
    BGRAxis* category = graph->axes[kBgrCategoryAxis];
    if (category && graph->baseKind == kBgrScatterKind && category->dataType == kBgrTypeString)
        bgrAxisSetDataType(category, kBgrTypeNumber);
    BGRAxis* values = graph->axes[kBgrValuesAxis];
    // Pie and stacked graphs need numbers on the values axis, whatever data type it had before.
    if (values && (graph->baseKind == kBgrPieKind || graph->stacked) &&
        values->dataType != kBgrTypeNumber)
        bgrAxisSetDataType(values, kBgrTypeNumber);
    return 0;
}

int32_t bgrApplyGraphType(BGRGraph* graph, int32_t type, int32_t namedSample)
{
    if (type < 0 || type > kBgrLastType)
        return -1;
    // Setting the same type again returns before the graph is marked, so its adjusted view, legend
    // and symbols survive.
    if (type == graph->type)
        return 1;
    bgrMarkDirty(graph);
    bgrDestroyTextReport(graph);
    graph->type = type;
    graph->baseKind = bgrBaseKindOf(type);
    bgrSetTypeDefaults(graph);
    // Series count from 1, and the number also goes to the symbol setup.
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        bgrSeriesInitSymbol(bgrSeriesAt(graph, s), s);
    if (namedSample)
        bgrSetNamedSampleData(graph);
    else
        bgrRefreshSampleData(graph);
    return 0;
}

// The name must not lie in the buffer of bgrGraphTypeName, which the loop refills for each
// candidate. A type that is already set also returns 0, since the result of bgrApplyGraphType is
// not passed on.
int32_t bgrGraphTypeByName(BGRGraph* graph, const WCHAR* name, int32_t namedSample)
{
    bgrMarkDirty(graph);
    if (!name)
        return -1;
    for (int32_t t = 0; t <= kBgrLastType; ++t) {
        const WCHAR* candidate = bgrGraphTypeName(t);
        if (candidate && std::u16string_view(candidate) == std::u16string_view(name)) {
            bgrApplyGraphType(graph, t, namedSample);
            return 0;
        }
    }
    return -1;
}

int32_t bgrSetPlotNullData(BGRGraph* graph, int32_t flag)
{
    graph->plotNullData = flag;
    bgrMarkDirty(graph);
    return 1;
}
