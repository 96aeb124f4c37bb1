// The "htmltable(" block: the attributes of the plain HTML table.

#include <cstddef>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/value_cells.h"

namespace {

using R = RFHtmlTableRecord;

const RFKeywordEntry kKeywords[] = {
    {u"BORDER", 0, 1},
    {u"CELLPADDING", 1, 1},
    {u"CELLSPACING", 2, 1},
    {u"GENERATECSS", 3, 1},
    {u"NOWRAP", 4, 1},
    {u"STYLESHEET", 5, 1},
    {u"WIDTH", 6, 1},
};

// Rows are matched by id, not by position: styleSheet has id 5 but stands after width with id 6.
// It is also the one attribute held as plain text instead of a value cell.
constexpr RFAttrRow kFields[] = {
    rfAttrCell<&R::border>(0, RF_KIND_NUMBER, u"border"),
    rfAttrCell<&R::cellPadding>(1, RF_KIND_NUMBER, u"cellPadding"),
    rfAttrCell<&R::cellSpacing>(2, RF_KIND_NUMBER, u"cellSpacing"),
    rfAttrCell<&R::generateCss>(3, RF_KIND_BOOLEAN, u"generateCSS"),
    rfAttrCell<&R::noWrap>(4, RF_KIND_BOOLEAN, u"noWrap"),
    rfAttrCell<&R::width>(6, RF_KIND_NUMBER, u"width"),
    rfAttrText<&R::styleSheet>(5, nullptr, 0, u"styleSheet"),
};

// Shared by all reports and null until a generator is registered.
RFBlockTextAnswer g_generator = nullptr;
RFBlockTextAnswer g_pageGenerator = nullptr;

// The block spec is a constant built once, so it holds this function and not the generator itself.
// The variable is read at each call, which lets a generator registered later take effect. Without
// one the answer is 0.
int describeStyleSheet(RFParseContext* ctx, RFReportRecord* report)
{
    return g_generator ? g_generator(ctx, report) : 0;
}

// Seven entries of four bytes each, the last at 24, which gives the stored size of 28 below.
const StoredField kStored[] = {
    VX_STORED_FIELD(R, generateCss, 0, StoredKind::Expr),
    VX_STORED_FIELD(R, noWrap, 4, StoredKind::Expr),
    VX_STORED_FIELD(R, border, 8, StoredKind::Expr),
    VX_STORED_FIELD(R, cellSpacing, 12, StoredKind::Expr),
    VX_STORED_FIELD(R, cellPadding, 16, StoredKind::Expr),
    VX_STORED_FIELD(R, styleSheet, 20, StoredKind::Text),
    VX_STORED_FIELD(R, width, 24, StoredKind::Expr),
};

}  // namespace

const RFRecordBlockSpec kRFHtmlTableBlock = rfBlockSpec<&RFReportRecord::htmlTable>(
    RF_CLAUSE_HTMLTABLE, u"htmltable(", u")\r\n", kKeywords, kFields, false, describeStyleSheet);

const StoredLayout kRFHtmlTableLayout = {
    "htmltable record", 28, sizeof(R), kStored, std::size(kStored)};

int rfParseHTMLTable(RFParseContext* ctx, int32_t)
{
    return rfParseRecordBlock(ctx, kRFHtmlTableBlock);
}

// Replaces the earlier generator; passing null makes describeStyleSheet answer 0 again.
void rfSetHtmlTableGenerator(RFBlockTextAnswer generator) { g_generator = generator; }

RFBlockTextAnswer rfHtmlTableGenerator() { return g_generator; }

// Kept only for callers of rfHtmlPageGenerator; the table block itself does not consult it.
void rfSetHtmlPageGenerator(RFBlockTextAnswer generator) { g_pageGenerator = generator; }

RFBlockTextAnswer rfHtmlPageGenerator() { return g_pageGenerator; }
