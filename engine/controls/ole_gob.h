#pragma once
// The OLE control (type 12, clause "ole"): an embedded or linked object in a
// band, which its "target" expressions can feed with the report's data,
// split into groups by its "groupby" expressions.  The objects themselves
// are kept by the OLE hosting layer in the record's object list.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

// The OLE flag word.
inline constexpr uint16_t RF_OLE_RELEASING = 0x0100;
inline constexpr uint16_t RF_OLE_REBUILD = 0x1000;
inline constexpr uint16_t RF_OLE_PAINTING = 0x2000;
inline constexpr uint16_t RF_OLE_BINARYINDEX = 0x4000;
inline constexpr uint16_t RF_OLE_DRAGTARGET = 0x8000;

struct RFOleRecord {
    RFObjectRecord head;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    RFValueCell* border;
    RFValueCell* groupBy;  // expression list
    RFValueCell* target;   // expression list
    void* storedData;      // the object's data taken from a compiled image
    RFObjectRecord* self;
    RFReportRecord* report;
    int32_t activation;
    int32_t displayType;
    int32_t contentsAllowed;
    int32_t linkUpdateOptions;
    int32_t binaryIndex;  // from 1: the object's data in an image; 0 none
    // The report's object aggregates that the target list bound: from the
    // first up to the end.
    int32_t firstAggregate;
    int32_t endAggregate;
    int32_t objectCount;  // the hosting layer's objects (run time)
    void** objects;
    int16_t range;  // 0 all rows, -1 shown, -2 current, n the group at level n
    uint16_t oleFlags;
    WCHAR* clientName;
    void* info;  // the hosting layer's object information (run time)
    int16_t type;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFOleKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseOle(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeOleGob(RFObjectRecord* record);

class RFOleGob : public RFGob {
public:
    explicit RFOleGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitOle(this); }

    void WriteSyntax(RFParseContext* ctx) override;
    void Rebind(RFReportRecord* report) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int16_t Border(RFReportRecord* report) override;

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
    void CellChanged(RFParseContext* ctx, int16_t id) override;

private:
    RFOleRecord* Ole() const { return rfGobRecordAs<RFOleRecord>(record_); }
};
