/*
 * Ties the graph control to the report definition language: it reads the syntax into a graph
 * record, answers Describe and Modify, and writes the syntax back. Plain attributes run through
 * the shared RFGob code, driven by the tables gathered in kRFGraphKind, with hooks here for values
 * kept outside cells. Names of text-part attributes match no keyword and go by prefix to one of
 * nine display blocks inside the record. A successful Modify resets the cached graph, and a
 * changed values list or a rebind takes a new range of aggregates, so both follow the record's
 * current cells.
 */
#include "engine/controls/graph_gob.h"

#include <cstddef>

#include "engine/base/expr_node.h"
#include "engine/base/token_readers.h"
#include "engine/controls/graph_cache.h"
#include "engine/expr/expr_tree.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/value_cells.h"
#include "platform/base/ascii_case.h"

namespace {

// The second number is the id, equal here to the position, by which kAttrs rows and the kId
// constants refer to a name; inserting a name shifts every later id, and those rows and constants
// have to move with it. The three axes repeat one pattern: FRAME is 11 for category, 52 for series
// and 85 for values. Names such as BAND, NAME, TAG and VISIBLE have no row in kAttrs.
const RFKeywordEntry kKeywords[109] = {
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BACKCOLOR", 4, 1},
    {u"BAND", 5, 1},
    {u"BORDER", 6, 1},
    {u"CATEGORY", 7, 1},
    {u"CATEGORY.AUTOSCALE", 8, 1},
    {u"CATEGORY.DISPLAYEVERYNLABELS", 9, 1},
    {u"CATEGORY.DROPLINES", 10, 1},
    {u"CATEGORY.FRAME", 11, 1},
    {u"CATEGORY.LABEL", 12, 1},
    {u"CATEGORY.MAJORDIVISIONS", 13, 1},
    {u"CATEGORY.MAJORGRIDLINE", 14, 1},
    {u"CATEGORY.MAJORTIC", 15, 1},
    {u"CATEGORY.MAXIMUMVALUE", 16, 1},
    {u"CATEGORY.MAXVALDATETIME", 17, 1},
    {u"CATEGORY.MINIMUMVALUE", 18, 1},
    {u"CATEGORY.MINORDIVISIONS", 19, 1},
    {u"CATEGORY.MINORGRIDLINE", 20, 1},
    {u"CATEGORY.MINORTIC", 21, 1},
    {u"CATEGORY.MINVALDATETIME", 22, 1},
    {u"CATEGORY.ORIGINLINE", 23, 1},
    {u"CATEGORY.PRIMARYLINE", 24, 1},
    {u"CATEGORY.ROUNDTO", 25, 1},
    {u"CATEGORY.ROUNDTOUNIT", 26, 1},
    {u"CATEGORY.SCALETYPE", 27, 1},
    {u"CATEGORY.SCALEVALUE", 28, 1},
    {u"CATEGORY.SECONDARYLINE", 29, 1},
    {u"CATEGORY.SHADEBACKEDGE", 30, 1},
    {u"CATEGORY.SORT", 31, 1},
    {u"COLOR", 32, 1},
    {u"DEPTH", 33, 1},
    {u"ELEVATION", 34, 1},
    {u"GRAPHTYPE", 35, 1},
    {u"HEIGHT", 36, 1},
    {u"HIDESNAKED", 37, 0},
    {u"LEGEND", 38, 1},
    {u"MOVEABLE", 39, 1},
    {u"NAME", 40, 1},
    {u"OVERLAPPERCENT", 41, 1},
    {u"PERSPECTIVE", 42, 1},
    {u"PLOTNULLDATA", 43, 1},
    {u"POINTER", 44, 1},
    {u"RANGE", 45, 1},
    {u"RESIZEABLE", 46, 1},
    {u"ROTATION", 47, 1},
    {u"SERIES", 48, 1},
    {u"SERIES.AUTOSCALE", 49, 1},
    {u"SERIES.DISPLAYEVERYNLABELS", 50, 1},
    {u"SERIES.DROPLINES", 51, 1},
    {u"SERIES.FRAME", 52, 1},
    {u"SERIES.LABEL", 53, 1},
    {u"SERIES.MAJORDIVISIONS", 54, 1},
    {u"SERIES.MAJORGRIDLINE", 55, 1},
    {u"SERIES.MAJORTIC", 56, 1},
    {u"SERIES.MAXIMUMVALUE", 57, 1},
    {u"SERIES.MAXVALDATETIME", 58, 1},
    {u"SERIES.MINIMUMVALUE", 59, 1},
    {u"SERIES.MINORDIVISIONS", 60, 1},
    {u"SERIES.MINORGRIDLINE", 61, 1},
    {u"SERIES.MINORTIC", 62, 1},
    {u"SERIES.MINVALDATETIME", 63, 1},
    {u"SERIES.ORIGINLINE", 64, 1},
    {u"SERIES.PRIMARYLINE", 65, 1},
    {u"SERIES.ROUNDTO", 66, 1},
    {u"SERIES.ROUNDTOUNIT", 67, 1},
    {u"SERIES.SCALETYPE", 68, 1},
    {u"SERIES.SCALEVALUE", 69, 1},
    {u"SERIES.SECONDARYLINE", 70, 1},
    {u"SERIES.SHADEBACKEDGE", 71, 1},
    {u"SERIES.SORT", 72, 1},
    {u"SHADECOLOR", 73, 1},
    {u"SIZETODISPLAY", 74, 1},
    {u"SLIDELEFT", 75, 1},
    {u"SLIDEUP", 76, 1},
    {u"SPACING", 77, 1},
    {u"TAG", 78, 1},
    {u"TITLE", 79, 1},
    {u"TYPE", 80, 1},
    {u"VALUES", 81, 1},
    {u"VALUES.AUTOSCALE", 82, 1},
    {u"VALUES.DISPLAYEVERYNLABELS", 83, 1},
    {u"VALUES.DROPLINES", 84, 1},
    {u"VALUES.FRAME", 85, 1},
    {u"VALUES.LABEL", 86, 1},
    {u"VALUES.MAJORDIVISIONS", 87, 1},
    {u"VALUES.MAJORGRIDLINE", 88, 1},
    {u"VALUES.MAJORTIC", 89, 1},
    {u"VALUES.MAXIMUMVALUE", 90, 1},
    {u"VALUES.MAXVALDATETIME", 91, 1},
    {u"VALUES.MINIMUMVALUE", 92, 1},
    {u"VALUES.MINORDIVISIONS", 93, 1},
    {u"VALUES.MINORGRIDLINE", 94, 1},
    {u"VALUES.MINORTIC", 95, 1},
    {u"VALUES.MINVALDATETIME", 96, 1},
    {u"VALUES.ORIGINLINE", 97, 1},
    {u"VALUES.PRIMARYLINE", 98, 1},
    {u"VALUES.ROUNDTO", 99, 1},
    {u"VALUES.ROUNDTOUNIT", 100, 1},
    {u"VALUES.SCALETYPE", 101, 1},
    {u"VALUES.SCALEVALUE", 102, 1},
    {u"VALUES.SECONDARYLINE", 103, 1},
    {u"VALUES.SHADEBACKEDGE", 104, 1},
    {u"VISIBLE", 105, 1},
    {u"WIDTH", 106, 1},
    {u"X", 107, 1},
    {u"Y", 108, 1},
};

// Byte offset of a member in the graph record, also of a nested one such as categoryAxis.disp. It
// lets a constant table name a field with no record at hand; blockAt later adds it to a record's
// address.
#define AT(member) static_cast<uint32_t>(offsetof(RFGraphRecord, member))

// Accessibility texts and role are read by the parser and Describe only.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(
        0, rfAttrField<&RFGraphRecord::accessibleDescription>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(1, rfAttrField<&RFGraphRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobOwn(2),
    rfGobOwn(3),
    rfGobCell(4, rfAttrField<&RFGraphRecord::backcolor>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(6, rfAttrField<&RFGraphRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT | RF_GOB_MARK_EXTENT),
    rfGobCell(7, rfAttrField<&RFGraphRecord::category>(), RFK_EXPR_LIST, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(8, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 0>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(9, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 1>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(10, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 2>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(11, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 3>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(12, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 4>(),
        RF_KIND_STRING, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(13, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 5>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(14, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 6>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(15, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 7>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(16, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 8>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(17, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 10>(),
        RFK_CELL_DATETIME, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(18, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 9>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(19, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 12>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(20, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 13>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(21, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 14>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(22, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 11>(),
        RFK_CELL_DATETIME, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(23, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 15>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(24, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 16>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(25, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 17>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(26, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 18>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(27, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 19>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(28, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 20>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(29, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 21>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(30, rfAttrFieldIn<&RFGraphRecord::categoryAxis, &RFGraphAxisRecord::cells, 22>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(31, rfAttrField<&RFGraphRecord::categorySort>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(32, rfAttrField<&RFGraphRecord::color>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(33, rfAttrField<&RFGraphRecord::depth>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(34, rfAttrField<&RFGraphRecord::elevation>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(35, rfAttrField<&RFGraphRecord::graphtype>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(36, rfAttrField<&RFGraphRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(38, rfAttrField<&RFGraphRecord::legend>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(41, rfAttrField<&RFGraphRecord::overlapPercent>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(42, rfAttrField<&RFGraphRecord::perspective>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(43, rfAttrField<&RFGraphRecord::plotNullData>(), RF_KIND_REAL, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobOwn(45),
    rfGobCell(47, rfAttrField<&RFGraphRecord::rotation>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(48, rfAttrField<&RFGraphRecord::series>(), RFK_EXPR_LIST, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(49, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 0>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(50, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 1>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(51, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 2>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(52, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 3>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(53, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 4>(),
        RF_KIND_STRING, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(54, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 5>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(55, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 6>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(56, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 7>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(57, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 8>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(58, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 10>(),
        RFK_CELL_DATETIME, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(59, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 9>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(60, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 12>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(61, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 13>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(62, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 14>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(63, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 11>(),
        RFK_CELL_DATETIME, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(64, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 15>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(65, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 16>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(66, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 17>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(67, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 18>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(68, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 19>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(69, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 20>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(70, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 21>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(71, rfAttrFieldIn<&RFGraphRecord::seriesAxis, &RFGraphAxisRecord::cells, 22>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(72, rfAttrField<&RFGraphRecord::seriesSort>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(73, rfAttrField<&RFGraphRecord::shadecolor>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobOwn(74),
    rfGobCell(77, rfAttrField<&RFGraphRecord::spacing>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(79, rfAttrField<&RFGraphRecord::title>(), RF_KIND_STRING, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(81, rfAttrField<&RFGraphRecord::values>(), RFK_EXPR_LIST, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(82, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 0>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(83, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 1>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(84, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 2>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(85, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 3>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(86, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 4>(),
        RF_KIND_STRING, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(87, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 5>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(88, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 6>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(89, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 7>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(90, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 8>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(91, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 10>(),
        RFK_CELL_DATETIME, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(92, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 9>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(93, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 12>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(94, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 13>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(95, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 14>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(96, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 11>(),
        RFK_CELL_DATETIME, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(97, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 15>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(98, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 16>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(99, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 17>(),
        RF_KIND_REAL, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(100, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 18>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(101, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 19>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(102, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 20>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(103, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 21>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(104, rfAttrFieldIn<&RFGraphRecord::valuesAxis, &RFGraphAxisRecord::cells, 22>(),
        RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(
        106, rfAttrField<&RFGraphRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(107, rfAttrField<&RFGraphRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(108, rfAttrField<&RFGraphRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
};

// These have to equal the ids in kKeywords. Ids 2, 3, 45 and 74 are the rows marked rfGobOwn in
// kAttrs, for values that have no cell; 0 and 1 are named so that Modify can refuse them, and 81
// so that CellChanged can pick out the values list.
constexpr int16_t kIdAccessibleDescription = 0;
constexpr int16_t kIdAccessibleName = 1;
constexpr int16_t kIdAccessibleRole = 2;
constexpr int16_t kIdAttributes = 3;
constexpr int16_t kIdRange = 45;
constexpr int16_t kIdSizeToDisplay = 74;
constexpr int16_t kIdValues = 81;

// The display-block prefixes in the order names are tried against them.
struct Prefix {
    // Kept in lower case, because prefixOf lowers only the name it is given.
    const WCHAR* text;
    uint32_t offset;
};

// The index is shared: disp_[i] in RFGraphGob wraps the block of row i. No prefix begins another,
// so at most one row can match a name. The count of nine is also written out in prefixOf and in
// the constructor, which have to change with the table.
const Prefix kPrefixes[9] = {
    {u"category.dispattr.", AT(categoryAxis.disp)},
    {u"category.labeldispattr.", AT(categoryAxis.labelDisp)},
    {u"values.dispattr.", AT(valuesAxis.disp)},
    {u"values.labeldispattr.", AT(valuesAxis.labelDisp)},
    {u"series.dispattr.", AT(seriesAxis.disp)},
    {u"series.labeldispattr.", AT(seriesAxis.labelDisp)},
    {u"title.dispattr.", AT(titleDisp)},
    {u"legend.dispattr.", AT(legendDisp)},
    {u"pie.dispattr.", AT(pieDisp)},
};

// Finds a block by address arithmetic alone, which holds only while the RFObjectRecord passed in
// is the start of an RFGraphRecord.
RFGraphDispRecord* blockAt(RFObjectRecord* record, uint32_t offset)
{
    return reinterpret_cast<RFGraphDispRecord*>(reinterpret_cast<char*>(record) + offset);
}

// The index of the prefix that begins `name` (any case), or -1.
int prefixOf(const WCHAR* name, const WCHAR** rest)
{
    if (!name)
        return -1;
    // For "Category.LabelDispAttr.Font.Face", row 0 fails at index 9, where l meets d, and row 1
    // runs to its end after 23 characters, so the result is 1 and rest points at "Font.Face".
    for (int i = 0; i < 9; ++i) {
        const WCHAR* p = kPrefixes[i].text;
        const WCHAR* n = name;
        // A name shorter than the prefix stops here too, since its terminator equals no prefix
        // character, so the loop never reads past the end.
        while (*p && vx::asciiLower(*n) == *p) {
            ++p;
            ++n;
        }
        // Only a prefix matched to its end counts; rest is written in that case alone, so callers
        // look at the index before using it.
        if (!*p) {
            *rest = n;
            return i;
        }
    }
    return -1;
}

// Binds the aggregates of the values list into the report's object list
// and keeps the range of entries it took; 0 and 0 without aggregates.
void bindValues(RFReportRecord* report, RFGraphRecord* g)
{
    // Both ends start at 0, so a list that lost its aggregates does not keep the range of the one
    // before.
    g->firstAggregate = g->endAggregate = 0;
    if (!g->values || !rfExprHasAggregate(g->values))
        return;
    RFAggrState* state = rfAggrState(report);
    // The list's length before and after binding gives a half-open range: with 3 entries present
    // and 2 added, first is 3 and end is 5. A missing state or list counts as 0, and the state is
    // fetched again afterwards so that one set up by the binding is seen.
    g->firstAggregate = state && state->object ? state->object->count : 0;
    rfExprBindAggregates(report, g->values);
    state = rfAggrState(report);
    g->endAggregate = state && state->object ? state->object->count : 0;
}

// Reads the graph attributes stored as a plain number or a flag and not as cells; 0 means the
// value was read. "attributes" falls to the default and is refused, since it is a question for
// Describe and holds no value. A sizetodisplay of 0 leaves the flags as they are.
int parseGraphOwn(RFParseContext* ctx, RFObjectRecord* record, int16_t id)
{
    auto* g = rfGobRecordAs<RFGraphRecord>(record);
    int32_t value = 0;
    switch (id) {
    case kIdAccessibleRole:
    case kIdRange:
    case kIdSizeToDisplay:
        if (rfParseLong(ctx, &value) != 0)
            return 1;
        if (id == kIdAccessibleRole)
            g->accessibleRole = value;
        else if (id == kIdRange)
            g->range = static_cast<int16_t>(value);
        else if (value != 0)
            record->flags |= RF_GOB_SIZETODISPLAY;
        return 0;
    default:
        return 1;
    }
}

// Gives three answers: -1 for a name with none of the prefixes, 0 for a pair stored in its block,
// and 1 for a prefixed name that failed. The finer error codes of rfGraphDispParse are folded into
// 1.
int parseGraphPrefixed(RFParseContext* ctx, RFObjectRecord* record, const WCHAR* name)
{
    const WCHAR* rest = nullptr;
    int i = prefixOf(name, &rest);
    if (i < 0)
        return -1;
    return rfGraphDispParse(ctx, rest, blockAt(record, kPrefixes[i].offset)) == 0 ? 0 : 1;
}

int finishGraph(RFParseContext* ctx, RFObjectRecord* record)
{
    auto* g = rfGobRecordAs<RFGraphRecord>(record);
    // This tests that the cells exist, not what they hold, so x=0 passes while a missing x fails.
    // The border is not required.
    if (!(g->x && g->y && g->width && g->height))
        return 1;
    // Binding comes after the check, so a control refused here adds no entries to the report's
    // aggregate list.
    bindValues(ctx->record, g);
    return 0;
}

// Releases what has no row in kAttrs: the engine graph and the cells of the nine display blocks.
// The graph goes by the drop and not the reset, because a control going away has to give it up
// even while the busy flag is set.
void discardGraph(RFParseContext* ctx, RFObjectRecord* record)
{
    rfGraphDropCache(ctx->record, record);
    for (const Prefix& p : kPrefixes)
        rfGraphDispFree(ctx, blockAt(record, p.offset));
}

}  // namespace

// What the shared code is told of a graph; the parser and RFGraphGob both work from this one
// description. attrCount follows kAttrs by itself, whereas count is written out and has to match
// kKeywords, since a smaller number would hide the last names from the search. The fields have to
// stay in the order RFGobKind declares them, as designated initializers require. Geometry lists
// offsets in the order x, y, width, height, border.
const RFGobKind kRFGraphKind = {
    .type = RF_GOB_GRAPH,
    .table = kKeywords,
    .count = 109,
    .attrs = kAttrs,
    .attrCount = static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    .nativeSize = sizeof(RFGraphRecord),
    .fontOffset = 0,
    .backgroundOffset = 0,
    .geometry = {AT(x), AT(y), AT(width), AT(height), AT(border)},
    .parseOwn = parseGraphOwn,
    .finish = finishGraph,
    .linked = nullptr,
    .discard = discardGraph,
    .penOffset = 0,
    .brushOffset = 0,
    .designExtent = nullptr,
    .parsePrefixed = parseGraphPrefixed,
};

int rfParseGraph(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFGraphKind, out);
}

RFGob* rfMakeGraphGob(RFObjectRecord* record) { return new RFGraphGob(record); }

// Wraps each display block in its own RFGraphDisp. The wrappers point into the record and hold no
// copy of the cells, so the record has to outlive their use; the cells themselves are freed by
// discardGraph.
RFGraphGob::RFGraphGob(RFObjectRecord* record) : RFGob(record, kRFGraphKind)
{
    for (int i = 0; i < 9; ++i)
        disp_[i] = rfMakeOwned<RFGraphDisp>(record, blockAt(record, kPrefixes[i].offset));
}

RFGraphGob::~RFGraphGob() = default;

// Finds the wrapper that answers for a prefixed name and hands back the part behind the prefix, as
// the wrapper knows only names such as "font.face". For a name without a prefix the result is null
// and rest keeps what the caller put there.
RFGraphDisp* RFGraphGob::Block(const WCHAR* attribute, const WCHAR** rest) const
{
    int i = prefixOf(attribute, rest);
    return i < 0 ? nullptr : disp_[i].get();
}

int16_t RFGraphGob::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    // The keyword table is asked first, so plain names such as "category.label" go to the shared
    // code; only a miss is tried as a prefixed name, and a name found in neither gives 1.
    if (rfKeywordSearch(attribute, kind_.table, kind_.count) < 0) {
        const WCHAR* rest = nullptr;
        RFGraphDisp* disp = Block(attribute, &rest);
        return disp ? disp->Describe(ctx, rest) : 1;
    }
    return RFGob::Describe(ctx, attribute);
}

// Changes one attribute and, on success, retires the graph built from the old settings.
// rfGraphCacheCurrent compares only the state of the rows, so without this step the old graph
// would still pass as current. The reset is used and not the drop, so that a change made while the
// painter holds the graph does not free it during use.
int16_t RFGraphGob::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    if (!record_)
        return 1;
    int16_t id = rfKeywordSearch(attribute, kind_.table, kind_.count);
    // Starts as a failure, which is how accessibledescription and accessiblename are refused: both
    // are known keywords with cells, but they enter neither branch below and keep the 1.
    int16_t result = 1;
    if (id < 0) {
        const WCHAR* rest = nullptr;
        RFGraphDisp* disp = Block(attribute, &rest);
        result = disp ? disp->Modify(ctx, rest) : 1;
    } else if (id != kIdAccessibleDescription && id != kIdAccessibleName) {
        result = RFGob::Modify(ctx, attribute);
    }
    // The graph the control holds was built from the settings before.
    if (result == 0)
        rfGraphResetData(ctx->record, record_, nullptr);
    return result;
}

// Answers for the attributes without a cell. The size flag is reported as 1 or 0, so a definition
// that said sizetodisplay=5 is described as 1.
int16_t RFGraphGob::DescribeOwn(RFParseContext* ctx, int16_t id)
{
    auto* g = rfGobRecordAs<RFGraphRecord>(record_);
    switch (id) {
    case kIdAccessibleRole:
        DescribeLong(ctx, g->accessibleRole);
        return 0;
    case kIdRange:
        DescribeLong(ctx, g->range);
        return 0;
    case kIdSizeToDisplay:
        DescribeLong(ctx, (record_->flags & RF_GOB_SIZETODISPLAY) ? 1 : 0);
        return 0;
    case kIdAttributes:
        // The table's names go first, then the 18 names of a display block behind each prefix, 9 x
        // 18 = 162 more, which are not in kKeywords and would otherwise go unlisted.
        DescribeAttributeNames(ctx, kind_.table, kind_.count, true, nullptr);
        for (const Prefix& p : kPrefixes)
            rfGraphDispDescribeNames(ctx, p.text);
        return 0;
    default:
        return 1;
    }
}

int16_t RFGraphGob::ModifyOwn(RFParseContext* ctx, int16_t id)
{
    auto* g = rfGobRecordAs<RFGraphRecord>(record_);
    int32_t value = 0;
    switch (id) {
    case kIdRange:
        if (!ParseSignedLong(ctx, &value))
            return 1;
        // The new number is narrowed before the comparison, so it is judged in the form it would
        // be stored: 65537 becomes 1 and, with range already 1, asks for no repaint.
        if (static_cast<int16_t>(value) != g->range) {
            g->range = static_cast<int16_t>(value);
            ctx->repaint = 1;
        }
        return 0;
    case kIdSizeToDisplay:
        if (!ParseSignedLong(ctx, &value))
            return 1;
        // Unlike in the parser, 0 clears the flag here. The cast brings the complement, which
        // integer promotion widens, back to 16 bits. The repaint below is asked for even when the
        // flag ends as it was.
        if (value != 0)
            record_->flags |= RF_GOB_SIZETODISPLAY;
        else
            record_->flags &= static_cast<uint16_t>(~RF_GOB_SIZETODISPLAY);
        ctx->repaint = 1;
        return 0;
    default:
        // The accessibility role and "attributes" cannot be changed.
        return 1;
    }
}

// Only the values list needs a follow-up, because its aggregates are bound to entries in the
// report's list and a new list has to be bound anew.
void RFGraphGob::CellChanged(RFParseContext* ctx, int16_t id)
{
    if (id != kIdValues)
        return;
    auto* g = rfGobRecordAs<RFGraphRecord>(record_);
    // The context is told of aggregates only when the new list has some, but the binding runs
    // either way, since it also resets the range: going from a range of 3 to 5 to a list without
    // aggregates leaves 0 and 0.
    if (g->values && rfExprHasAggregate(g->values))
        ctx->aggregates = 1;
    bindValues(ctx->record, g);
}

namespace {

// The index is the cell number, so this order has to agree with the cell numbers in kAttrs, which
// do not follow the keyword ids. For category, id 17 (maxvaldatetime) goes to cell 10 and id 18
// (minimumvalue) to cell 9, and the names stand at 10 and 9 here. A swap would write a value under
// another attribute's name.
const WCHAR* const kAxisNames[RF_GRAPH_AXIS_CELLS] = {u"autoscale", u"displayeverynlabels",
    u"droplines", u"frame", u"label", u"majordivisions", u"majorgridline", u"majortic",
    u"maximumvalue", u"minimumvalue", u"maxvaldatetime", u"minvaldatetime", u"minordivisions",
    u"minorgridline", u"minortic", u"originline", u"primaryline", u"roundto", u"roundtounit",
    u"scaletype", u"scalevalue", u"secondaryline", u"shadebackedge"};

// The three axes share this because their records have the same layout. The prefix, for example
// "series.", goes before each cell name and before the two block prefixes, giving "series.label"
// and "series.dispattr.font.face", the names the parser looks up.
void writeAxis(RFParseContext* ctx, const RFGraphAxisRecord& axis, const std::u16string& prefix)
{
    for (int i = 0; i < RF_GRAPH_AXIS_CELLS; ++i)
        RFObject::WriteAttr(ctx, axis.cells[i], (prefix + kAxisNames[i]).c_str());
    rfGraphDispWrite(ctx, &axis.disp, (prefix + u"dispattr.").c_str());
    rfGraphDispWrite(ctx, &axis.labelDisp, (prefix + u"labeldispattr.").c_str());
}

}  // namespace

// Writes the control back as definition text under names the parser knows, each being a keyword or
// starting with a display-block prefix. The values come from the record as it now is, earlier
// Modify calls included.
void RFGraphGob::WriteSyntax(RFParseContext* ctx)
{
    auto* g = rfGobRecordAs<RFGraphRecord>(record_);
    rfContextAppend(ctx, u"graph(");
    WriteCommon(ctx);
    WriteAttr(ctx, g->x, u"x");
    WriteAttr(ctx, g->y, u"y");
    WriteAttr(ctx, g->height, u"height");
    WriteAttr(ctx, g->width, u"width");
    WriteAttr(ctx, g->graphtype, u"graphtype");
    WriteAttr(ctx, g->title, u"title");
    rfGraphDispWrite(ctx, &g->titleDisp, u"title.dispattr.");
    rfGraphDispWrite(ctx, &g->pieDisp, u"pie.dispattr.");
    WriteAttr(ctx, g->backcolor, u"backcolor");
    WriteAttr(ctx, g->border, u"border");
    WriteAttr(ctx, g->color, u"color");
    WriteAttr(ctx, g->depth, u"depth");
    WriteAttr(ctx, g->elevation, u"elevation");
    WriteAttr(ctx, g->legend, u"legend");
    rfGraphDispWrite(ctx, &g->legendDisp, u"legend.dispattr.");
    WriteAttr(ctx, g->overlapPercent, u"overlappercent");
    WriteAttr(ctx, g->perspective, u"perspective");
    WriteAttr(ctx, g->rotation, u"rotation");
    WriteAttr(ctx, g->shadecolor, u"shadecolor");
    WriteAttr(ctx, g->spacing, u"spacing");
    WriteAttr(ctx, g->plotNullData, u"plotnulldata");
    WriteAttr(ctx, g->series, u"series");
    WriteAttr(ctx, g->seriesSort, u"series.sort");
    WriteAttr(ctx, g->category, u"category");
    WriteAttr(ctx, g->categorySort, u"category.sort");
    WriteAttr(ctx, g->values, u"values");
    // The sort orders are written above and not by writeAxis, since they are fields of the record
    // beside the axes and the values axis has none.
    writeAxis(ctx, g->seriesAxis, u"series.");
    writeAxis(ctx, g->categoryAxis, u"category.");
    writeAxis(ctx, g->valuesAxis, u"values.");
    // Range is a plain number, not a cell, so it is formatted here and written whatever its value;
    // the blanks keep it apart from its neighbours.
    rfContextAppendFormat(ctx, " range=%d ", static_cast<int>(g->range));
    WriteAttr(ctx, g->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, g->accessibleName, u"accessiblename");
    // Passed as its place in the record, since the role is a plain number and has no cell to hand
    // to WriteAttr.
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// Every cell is compiled again, the display blocks' included, so that none
// reads a stale column after a table change.
void RFGraphGob::Rebind(RFReportRecord* report)
{
    if (!record_)
        return;
    // The shared step goes first; the pointer and the display blocks have no rows in kAttrs and
    // are therefore compiled separately after it.
    RFGob::Rebind(report);
    if (record_->pointer)
        CompileValue(report, &record_->pointer, true);
    for (const RFOwner<RFGraphDisp>& disp : disp_)
        if (disp)
            rfGraphDispRebind(report, disp->Block());
    // Comes last, because the aggregates have to be bound from the recompiled values list; the
    // range taken before the rebind is replaced.
    bindValues(report, rfGobRecordAs<RFGraphRecord>(record_));
}

// Gives 0 whatever the arguments, so a graph asks for no height from its content.
int32_t RFGraphGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }
