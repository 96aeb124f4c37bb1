#pragma once
// RFBand: the object of a band record.  The detail, footer, header and
// summary bands answer Describe and take Modify of their attributes; the
// background, foreground and group bands answer nothing.  Every band writes
// its clause back.

#include <cstdint>

#include "engine/model/band_record.h"
#include "engine/model/definition_object.h"

struct RFReportRecord;

class RFBand : public RFVisualObject {
public:
    RFBand(RFReportRecord* report, RFBandRecord* record, RFBandKind kind);

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    // "band", or the clause name of the report's own bands.
    const WCHAR* Name() const;
    bool IsKind(int16_t kind) const { return m_kind == kind; }
    RFBandRecord* Record() const { return m_record; }
    int32_t Height() const { return m_height; }

private:
    RFReportRecord* m_report;
    RFBandRecord* m_record;
    RFBandKind m_kind;
    int32_t m_height;
};

// The default band records of a new report (detail, footer, header,
// summary); 0, or 1 when memory runs out.
int rfNewDefaultBands(RFParseContext* ctx);
// Clause parsers; `index` is the bracketed header number (1 without one).
int rfParseBand(RFParseContext* ctx, RFBandKind kind, int32_t index);
// The band record a control's "band" attribute names, or null (error set).
RFBandRecord* rfFindBandByName(RFParseContext* ctx, int* error);
RFBandRecord* rfBackgroundBandRecord(RFParseContext* ctx);
RFBandRecord* rfForegroundBandRecord(RFParseContext* ctx);

void rfRegisterBands();
