#pragma once
// The database blob control (type 8, clause "tableblob"): for each row an
// OLE object whose data is the value of a blob column of the report's
// table.  The control binds itself to the column and keeps the database
// table and key clause that locate the stored value, as written.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFTableBlobRecord {
    RFObjectRecord head;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    // The database table and the key clause, kept as the source gave them:
    // whoever builds a blob statement from them checks the table as an
    // identifier and binds the key values.
    WCHAR* table;
    WCHAR* keyClause;
    RFValueCell* templateFile;  // 37: file a new object is made from
    RFValueCell* oleClass;      // 37: class of a new object
    RFValueCell* clientName;    // the client name given to the object's server
    RFValueCell* border;
    int16_t id;         // the report column (from 1) that holds the object
    int16_t rowOffset;  // a label copy's label index (its row in the detail); else 0
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFTableBlobKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseTableBlob(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeTableBlobGob(RFObjectRecord* record);

class RFTableBlobGob : public RFGob {
public:
    explicit RFTableBlobGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitTableBlob(this); }

    void WriteSyntax(RFParseContext* ctx) override;
    void DestroyRecord(RFParseContext* ctx) override;
    void Rebind(RFReportRecord* report) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int16_t Border(RFReportRecord* report) override;

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;

private:
    RFTableBlobRecord* Blob() const { return rfGobRecordAs<RFTableBlobRecord>(record_); }
};
