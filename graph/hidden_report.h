#pragma once
// The hidden one-row report that evaluates a graph's text parts: the graph
// writes its source (twenty item columns and one computed field per text
// part holding the part's expression and format), compiles it, shows it in
// a hidden popup window, writes the quantities an expression may use into
// row 1 and reads each part's text back from its display field.

#include <cstdint>
#include <string>

#include "graph/graph_value.h"
#include "platform/base/handles.h"

class BGRGraph;

// The columns of the hidden report, numbered by their place.
enum BGRTextColumn : int32_t {
    kBgrColumnTitle = 1,
    kBgrColumnSeriesAxisLabel = 2,
    kBgrColumnCategoryAxisLabel = 3,
    kBgrColumnValuesAxisLabel = 4,
    kBgrColumnSeries = 5,
    kBgrColumnCategory = 6,
    kBgrColumnValue = 7,
    kBgrColumnSumForGraph = 8,
    kBgrColumnSumForSeries = 9,
    kBgrColumnSumForCategory = 10,
    kBgrColumnPercentOfGraph = 11,
    kBgrColumnPercentOfSeries = 12,
    kBgrColumnPercentOfCategory = 13,
    kBgrColumnSeriesPercentOfGraph = 14,
    kBgrColumnCategoryPercentOfGraph = 15,
    kBgrColumnSeriesCount = 16,
    kBgrColumnCategoryCount = 17,
    kBgrColumnGraphType = 18,
    kBgrColumnSeriesNumber = 19,
    kBgrColumnCategoryNumber = 20,
    kBgrTextColumns = 20,
};

// The longest text the source or a Modify takes once quoted.
inline constexpr int32_t kBgrMaxQuotedText = 8191;

// Quotes a text for the source syntax ("~" before every double quote and
// every "~"): 0; -1 when the quoted text would pass 8191 characters (the
// text is refused, never cut).
int32_t bgrQuoteSourceText(const WCHAR* text, std::u16string* out);
// The source of the hidden report for a kind (0: all twenty items): 0; -21
// when it cannot be made.
int32_t bgrTextReportSource(BGRGraph* graph, int32_t kind, std::u16string* out);

// 0; -21 without source, -1 when it does not compile or no window can be
// made, -2 when the window refuses its row.
int32_t bgrBuildTextReport(BGRGraph* graph, int32_t kind);
// Ensures the report: 0 and the window; -1 and null.
int32_t bgrGetTextReport(BGRGraph* graph, HWND* out);
int32_t bgrGetDisplayColumn(const BGRGraph* graph, int32_t part);
// 0 after destroying a window the graph owns; 1 when the host owns it.
int32_t bgrDestroyTextReport(BGRGraph* graph);
// Hands the window (built when there is none) to a host window: 0; -1.
int32_t bgrAttachTextReport(BGRGraph* graph, HWND parent, HWND* out, int32_t kind);

int32_t bgrWriteGraphValues(BGRGraph* graph);
int32_t bgrWriteSeriesValues(BGRGraph* graph, int32_t series);
int32_t bgrWriteCategoryValues(BGRGraph* graph, int32_t category);
int32_t bgrWritePointValues(BGRGraph* graph, int32_t series, int32_t point);
int32_t bgrWriteValueToTextReport(BGRGraph* graph, int32_t column, const BGRValue* value);
// The display value of text part n from row 1, bound to the part: 0; -1
// without report or value.
int32_t bgrReadDisplayValue(BGRGraph* graph, int32_t part, BGRValue** out);

// 0 taken as an expression, 1 taken as literal text, -1 refused (or no
// report, or a text too long).  Null: the part's expression.
int32_t bgrModifyPartExpression(BGRGraph* graph, int32_t part, const WCHAR* expression);
int32_t bgrModifyPartFormat(BGRGraph* graph, int32_t part, const WCHAR* format);
int32_t bgrApplyPartExpressions(BGRGraph* graph);
// The type class of display field n (1 to 5): 0; -1 otherwise.
int32_t bgrGetDisplayType(BGRGraph* graph, int32_t part, int32_t* out);
int32_t bgrApplyDisplayTypes(BGRGraph* graph);
int32_t bgrFillEmptyPartExpressions(BGRGraph* graph);
int32_t bgrSetDefaultPartExpressions(BGRGraph* graph);
// The title text: in place (column 1 rewritten, no relayout) when the line
// count stays, else with the graph marked for rebuild; 0.
int32_t bgrSetTitleText(BGRGraph* graph, const WCHAR* text);
// The label of axis kind 0, 1 or 2: 0; -1 for another kind.
int32_t bgrSetAxisLabelText(BGRGraph* graph, int32_t axis, const WCHAR* text);
