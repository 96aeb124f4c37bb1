#pragma once
// Groups: runs of rows that share the values of their break keys, with a
// header band before and a trailer band after each run.  The group records
// form a list of the report record ordered by level (the first is the
// outermost); each is wrapped in an RFGroup object with its two bands.

#include <cstdint>

#include "engine/model/band.h"
#include "engine/model/definition_object.h"

struct RFReportRecord;
struct RFSortSpec;

struct RFGroupRecord {
    RFGroupRecord* next;  // the next inner level
    RFGroupRecord* previous;
    RFBandRecord* header;
    RFBandRecord* trailer;
    RFSortSpec* sort;
    void* expressions;  // kept by the expression engine
    int16_t level;      // as given while parsing; the 0-based position afterwards
    int16_t keyCount;
    uint8_t newPage;
    uint8_t resetPageCount;
    uint8_t headerSuppress;
    RFValueCell** keys;  // one cell per break key
};

class RFGroup : public RFVisualObject {
public:
    RFGroup(RFReportRecord* report, RFGroupRecord* record);
    ~RFGroup() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    // The clause after "by=(".
    void WriteSyntax(RFParseContext* ctx) override;
    // The whole "group(" clause with the given level number.
    void WriteClause(RFParseContext* ctx, int32_t level);

    RFGroupRecord* Record() const { return m_record; }
    RFBand* HeaderBand() const { return m_header; }
    RFBand* TrailerBand() const { return m_trailer; }

private:
    RFReportRecord* m_report;
    RFGroupRecord* m_record;
    RFBand* m_header;
    RFBand* m_trailer;
};

int rfParseGroup(RFParseContext* ctx);
// The header or trailer band record of the group at 0-based `level`.
RFBandRecord* rfGroupBandByLevel(RFReportRecord* report, int32_t level, bool header);
int32_t rfGroupCount(const RFReportRecord* report);

void rfRegisterGroups();
