#pragma once
// RFBand: the object of a band record.  The detail, footer, header and
// summary bands answer Describe and take Modify of their attributes; the
// background, foreground and group bands answer nothing.  Every band writes
// its clause back.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/heap_owner.h"
#include "engine/model/definition_object.h"

class RFReportflow;
struct RFObjectRecord;
struct RFReportRecord;

class RFBand : public RFVisualObject {
public:
    // Makes the class object of every control record of the band.
    RFBand(RFBandRecord* record, RFBandKind kind);
    ~RFBand() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    // Lets a painting or layout visitor visit the band by its kind; a group
    // header or trailer band answers 1 without a visit (its group's
    // painter draws it).
    int32_t Accept(class RFVisitor* visitor);

    // "band", or the clause name of the report's own bands.
    const WCHAR* Name() const;
    bool IsKind(int16_t kind) const { return kind_ == kind; }
    RFBandRecord* Record() const { return record_; }
    int32_t Height() const { return height_; }
    RFBandKind Kind() const { return kind_; }

    // The band's control objects, in the order they were made.  The band
    // owns them: CreateGob makes the object of a record (or answers the one
    // it has; null for an unknown type code), DestroyGob drops and deletes
    // one of its own.
    RFObject* CreateGob(RFObjectRecord* record);
    void DestroyGob(RFObject* gob);
    RFObject* GobOf(const RFObjectRecord* record) const;
    // Hands the object of a record over to another band, which owns it
    // from then on (a control moved between bands); nothing when this band
    // has none for the record.
    void HandOver(const RFObjectRecord* record, RFBand* to);
    // How many of the band's controls have the type code.
    int32_t CountGobsOfType(int16_t type) const;

private:
    struct Control {
        RFObjectRecord* record;
        RFOwner<RFObject> gob;
    };

    RFBandRecord* record_;
    RFBandKind kind_;
    int32_t height_;
    std::vector<Control> controls_;
    // The object of each record, found without a walk over the band's
    // controls (bands of a thousand controls are looked up once per control).
    std::unordered_map<const RFObjectRecord*, RFObject*> gobs_;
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

// The kind of a band record of the report and its number: a header band's
// index plus 1, a group band's group number (from 1), 1 for the others.
// RF_BAND_NONE for a record that is none of the report's bands.
RFBandKind rfBandKindOf(const RFReportRecord* report, const RFBandRecord* band, int32_t* number);
int32_t rfHeaderBandCount(const RFReportRecord* report);
// The band object of a band record of the report; a background or
// foreground band record made after the report object gets its object here.
RFBand* rfBandObjectOf(RFReportflow* report, RFBandRecord* band);

// The summed pixel heights of the bands of a chain (linked by `next`) before
// or after `band`: per band its current height when it autosizes, else its
// height, and one pixel.  After a band not in the chain: 0.
int32_t rfBandsHeightBefore(
    const RFBandRecord* first, const RFReportRecord* report, const RFBandRecord* band);
int32_t rfBandsHeightAfter(
    const RFBandRecord* first, const RFReportRecord* report, const RFBandRecord* band);

void rfRegisterBands();
