// The template items of the XML export.

#include "export/xml_template_items.h"

#include <algorithm>

#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/value_text.h"
#include "engine/grouping/aggregate_scopes.h"
#include "export/xml_value_text.h"

namespace {

// An attribute of the name whose text child is the value.
HRESULT attributeNode(RFXML& document, const RFStrRef& name, const WCHAR* value, RFXMLNode* out)
{
    // The text is added as a child in a second step. If that fails, out is reset so that the
    // caller does not receive an attribute without its value.
    HRESULT hr = document.createAttribute(name.textOrEmpty(), out);
    if (SUCCEEDED(hr))
        hr = document.appendText(out->get(), value);
    if (FAILED(hr))
        out->reset();
    return hr;
}

// The evaluation row of a row from 1: the row before it, kept within the
// rows the report holds.
int32_t evaluationRow(RFReportRecord* report, int32_t row)
{
    // With 5 rows, row 1 gives 0 and row 7 gives 4. With no rows the inner result is -1, which max
    // lifts to 0.
    const int32_t rows = rfRowCount(report);
    return std::max(0, std::min(row, rows) - 1);
}

// An expression that is one column of the evaluated row as retrieved or
// as it is now.
bool namesColumn(const RFExprNode* node)
{
    switch (node->kind) {
    case RFK_COLUMN_NUMBER:
    case RFK_COLUMN_STRING:
    case RFK_COLUMN_DATE:
    case RFK_COLUMN_TIME:
    case RFK_COLUMN_DATETIME:
    case RFK_COLUMN_DECIMAL:
    case RFK_COLUMN_ANY: {
        // The cast holds because the cases above are the column reference kinds. A reference to
        // another row or to the original value is turned down and goes through the evaluator.
        const auto* ref = static_cast<const RFExprColumnRef*>(node);
        return ref->rowOffset == 0 && ref->original == 0;
    }
    default:
        return false;
    }
}

std::u16string cellText(RFReportRecord* report, RFValueCell* cell)
{
    const WCHAR* text = cell ? rfCellEvalString(report, cell) : nullptr;
    return text ? text : u"";
}

}  // namespace

// Makes the bare element; the template parser's writeElement fills in attributes and children from
// the item's lists.
HRESULT RFXMLElementItem::createNode(RFXML& document, IXmlDOMNode*, const int32_t*, RFXMLNode* out)
{
    return document.createElement(name_.textOrEmpty(), out);
}

HRESULT RFXMLAttributeItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t*, RFXMLNode* out)
{
    return attributeNode(document, name_, value_.textOrEmpty(), out);
}

HRESULT RFXMLCDATASectionItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t*, RFXMLNode* out)
{
    return document.createCDATASection(text_.textOrEmpty(), out);
}

HRESULT RFXMLProcessingInstructionItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t*, RFXMLNode* out)
{
    return document.createProcessingInstruction(target_.textOrEmpty(), data_.textOrEmpty(), out);
}

HRESULT RFXMLCommentItem::createNode(RFXML& document, IXmlDOMNode*, const int32_t*, RFXMLNode* out)
{
    return document.createComment(text_.textOrEmpty(), out);
}

RFXMLRFControlItem::RFXMLRFControlItem(
    RFReportRecord* report, RFObjectRecord* control, bool schemaDates)
    : report_(report), control_(control), schemaDates_(schemaDates)
{
}

// A given row replaces the item's own counter, and with null the counter goes on from where it
// stood. Fresh column items called with null three times therefore read rows 1, 2 and 3.
std::u16string RFXMLRFControlItem::nextValue(const int32_t* row)
{
    if (row)
        row_ = *row;
    std::u16string value;
    switch (control_->type) {
    case RF_GOB_BITMAP:
        value = cellText(report_, rfGobRecordAs<RFBitmapRecord>(control_)->filename);
        // Turns a path such as pics\a.bmp into pics/a.bmp.
        std::replace(value.begin(), value.end(), u'\\', u'/');
        break;
    case RF_GOB_COLUMN:
        value = rfXMLColumnValueText(
            report_, row_, rfGobRecordAs<RFColumnRecord>(control_)->id, schemaDates_);
        break;
    case RF_GOB_COMPUTE:
        // Only a row the report holds has a value.
        if (RFValueCell* cell = rfGobRecordAs<RFComputeRecord>(control_)->expression;
            cell && row_ >= 1 && row_ <= rfRowCount(report_)) {
            // Rows count from 1 here and from 0 in the evaluator. The scope has to last until the
            // value has been turned into text.
            RFEvaluationRowScope at(report_, row_ - 1);
            value = rfXMLCellValueText(rfEvalCellValue(report_, cell), schemaDates_);
        }
        break;
    case RF_GOB_TEXT:
        value = cellText(report_, rfGobRecordAs<RFTextRecord>(control_)->text);
        break;
    case RF_GOB_GROUPBOX:
        value = cellText(report_, rfGobRecordAs<RFGroupBoxRecord>(control_)->text);
        break;
    case RF_GOB_BUTTON:
        value = cellText(report_, rfGobRecordAs<RFButtonRecord>(control_)->text);
        break;
    default:
        break;
    }
    // A separate switch, because kinds that gave no text above still move on with the rows. Text,
    // group box, button and bitmap controls keep their row and are evaluated afresh each time.
    switch (control_->type) {
    case RF_GOB_COLUMN:
    case RF_GOB_COMPUTE:
    case RF_GOB_TABLEBLOB:
    case RF_GOB_REPORT:
    case RF_GOB_INKPIC:
        ++row_;
        break;
    default:
        break;
    }
    // Read by the template parser after createNode to decide on xsi:nil, so it must be set on each
    // call.
    wroteEmpty_ = value.empty();
    return value;
}

HRESULT RFXMLRFControlItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t* row, RFXMLNode* out)
{
    const std::u16string value = nextValue(row);
    return document.createTextNode(value.c_str(), out);
}

HRESULT RFXMLRFAttributeItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t* row, RFXMLNode* out)
{
    const std::u16string value = nextValue(row);
    return attributeNode(document, name_, value.c_str(), out);
}

RFXMLRFExprTextItem::RFXMLRFExprTextItem(
    RFReportRecord* report, const WCHAR* text, bool schemaDates)
    : report_(report), text_(RFStrRef::ofText(text)), schemaDates_(schemaDates)
{
    char16_t error[RF_EXPR_ERROR_CHARS] = {};
    // Text that is null, empty or does not compile leaves cell_ null, and nextValue then writes
    // the text itself. The error message is dropped.
    cell_ = text && *text ? rfExprCompileForReport(report, text, RF_KIND_ANY, error) : nullptr;
    // Must be decided on the tree as compiled, before the binding below replaces it. A column_ of
    // 0 means the expression has to be evaluated.
    if (cell_ && cell_->expression && namesColumn(cell_->expression))
        column_ = static_cast<const RFExprColumnRef*>(cell_->expression)->column;
    if (cell_ && cell_->expression && rfExprHasAggregate(cell_->expression)) {
        // Binding may hand back another tree, so the result is stored in the cell. It is done once
        // here, ahead of the refresh and of the first value.
        cell_->expression = rfExprBindForEvaluate(report, cell_->expression);
        rfAggrRefreshForEvaluate(report);
    }
}

RFXMLRFExprTextItem::~RFXMLRFExprTextItem()
{
    // The item owns the compiled cell and frees it with the report's context, so the report must
    // outlive the item.
    if (cell_)
        rfExprFree(report_->context, cell_);
}

std::u16string RFXMLRFExprTextItem::nextValue(const int32_t* row)
{
    if (row)
        row_ = *row;
    // Literal text is the same for each row, so this path leaves the counter alone.
    if (!cell_) {
        wroteEmpty_ = text_.empty() || !*text_.textOrEmpty();
        return text_.textOrEmpty();
    }
    std::u16string value;
    // A bare column is read straight from the row and skips the evaluator.
    if (column_) {
        value = rfXMLColumnValueText(report_, row_, column_, schemaDates_);
    } else {
        // The row is clamped, unlike for a compute control, which gives no value outside the
        // report's rows. An expression in an empty report is thus still evaluated, at row 0.
        RFEvaluationRowScope at(report_, evaluationRow(report_, row_));
        value = rfXMLCellValueText(rfEvalCellValue(report_, cell_), schemaDates_);
    }
    ++row_;
    wroteEmpty_ = value.empty();
    return value;
}

HRESULT RFXMLRFExprTextItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t* row, RFXMLNode* out)
{
    const std::u16string value = nextValue(row);
    return document.createTextNode(value.c_str(), out);
}

HRESULT RFXMLRFExprAttributeItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t* row, RFXMLNode* out)
{
    const std::u16string value = nextValue(row);
    return attributeNode(document, name_, value.c_str(), out);
}

HRESULT RFXMLRFExprCDATASectionItem::createNode(
    RFXML& document, IXmlDOMNode*, const int32_t* row, RFXMLNode* out)
{
    // Taken from the same counter and evaluation as the text form; just the node type differs.
    const std::u16string value = nextValue(row);
    return document.createCDATASection(value.c_str(), out);
}
