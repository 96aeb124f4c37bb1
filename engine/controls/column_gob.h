#pragma once
// The column control (type 1, clause "column"): one column of the report's
// rows shown through a display format and edited in place through its edit
// style.  Describe and Modify also reach the column's definition, and a
// column object without a record serves a table column that has no control.

#include <string>

#include "engine/base/column_record.h"
#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFColumnDef;
struct RFAttrRow;

extern const RFGobKind kRFColumnKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseColumn(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeColumnGob(RFObjectRecord* record);

class RFColumnGob : public RFGob {
public:
    // With no record, `column` names the table column the object serves.
    explicit RFColumnGob(RFObjectRecord* record, int32_t column = 0);

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    // The bodies; column -1 takes the record's (or the object's) column.
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute, int32_t column);
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute, int32_t column);

    void WriteSyntax(RFParseContext* ctx) override;
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitColumn(this); }
    void DestroyRecord(RFParseContext* ctx) override;
    void Rebind(RFReportRecord* report) override;
    void Release(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) override;

    // Modify of a yes/no option and of a text limit: 0 done, 1 failed.
    static int16_t ModifyStyleFlag(
        RFParseContext* ctx, RFColumnRecord* record, uint32_t style, uint32_t bit);
    static int16_t ModifyLimit(RFParseContext* ctx, RFColumnRecord* record);

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
    void CellChanged(RFParseContext* ctx, int16_t id) override;

private:
    RFColumnRecord* Column() const { return record_ ? rfColumnRecord(record_) : nullptr; }
    RFColumnDef* Definition(RFParseContext* ctx) const;
    int16_t DescribeDefinition(RFParseContext* ctx, int16_t id, RFColumnDef* def);
    int16_t ModifyDefinition(RFParseContext* ctx, int16_t id, RFColumnDef* def);
    // The column's code table built again after its values or style changed.
    void RebuildCodeTable(RFParseContext* ctx);
    int16_t DescribeStyle(RFParseContext* ctx, int16_t id);
    int16_t ModifyStyle(RFParseContext* ctx, int16_t id);
    // The style block attributes, served by their field in the style table.
    int16_t DescribeBlockField(RFParseContext* ctx, const RFAttrRow& field);
    int16_t ModifyStyleBlock(RFParseContext* ctx, int16_t id);
    // A check box text changed: the column's code table follows.
    int16_t CheckboxChanged(RFParseContext* ctx, int16_t id);
    int16_t ModifyInk(RFParseContext* ctx, int16_t id);
    // Switches the column to `style` (and lists it for a new edit field)
    // when it has another style or lacks the style's block; false when the
    // block could not be made.
    bool SwitchStyle(RFParseContext* ctx, uint32_t style);
    void WriteEditStyle(RFParseContext* ctx);

    int32_t column_;  // the column served; the record's when there is one
};

// Describe and Modify of a table column by its name (no control of that
// name) or by "#" and its number (through its first control when it has
// one): 0 success, non-zero failure, -1 when there is no such column.
int16_t rfColumnRequest(
    RFParseContext* ctx, const WCHAR* name, int16_t number, const WCHAR* attribute, bool modify);

// Column-definition attributes a bare table column answers and takes.
bool rfColumnDefinitionAttribute(int16_t id);

// The display text of the column's item in a row (from 0) through the
// column's display format; empty for a row out of range.  `color`, when not
// null, gets the colour that the format's section names (0 for none).
std::u16string rfColumnDisplayText(
    RFReportRecord* report, RFColumnRecord* column, int32_t row, int32_t* color = nullptr);
// The text a column shows for a row where no field is over it: through its
// code table (a drop-down list, an edit or edit mask with the code-table
// option), through its drop-down report's child, else its display text.
std::u16string rfColumnShownText(RFReportRecord* report, RFColumnRecord* column, int32_t row);
