#pragma once
// A report fixture for the controls' tests.  The band records belong to the
// definition model; until its bands are registered, stand-in bands (detail,
// one header, footer, summary, background, foreground and two groups) give
// the controls the services they need, and the fixture keeps one control
// object per record.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/controls/band_link.h"
#include "engine/controls/gob.h"
#include "engine/model/report_object.h"
#include "engine/model/token_readers.h"

namespace controls_fixture {

struct StandInBand {
    RFObjectRecord* first = nullptr;
    RFObjectRecord* last = nullptr;
    uint32_t slide = 0;
    RFBandKind kind = RFBandKind::None;
    int32_t number = 0;
    const char16_t* name = u"";
};

struct StandInReport {
    std::vector<std::unique_ptr<StandInBand>> bands;
    std::map<RFObjectRecord*, RFGob*> gobs;
};

inline std::map<RFReportRecord*, StandInReport>& standIns()
{
    static std::map<RFReportRecord*, StandInReport> all;
    return all;
}

inline StandInReport& of(RFReportRecord* report)
{
    StandInReport& r = standIns()[report];
    if (r.bands.empty()) {
        struct Def {
            RFBandKind kind;
            int32_t number;
            const char16_t* name;
        } const defs[] = {
            {RFBandKind::Header, 1, u"header"},
            {RFBandKind::GroupHeader, 1, u"header.1"},
            {RFBandKind::GroupHeader, 2, u"header.2"},
            {RFBandKind::Detail, 0, u"detail"},
            {RFBandKind::GroupTrailer, 2, u"trailer.2"},
            {RFBandKind::GroupTrailer, 1, u"trailer.1"},
            {RFBandKind::Summary, 0, u"summary"},
            {RFBandKind::Footer, 0, u"footer"},
            {RFBandKind::Background, 0, u"background"},
            {RFBandKind::Foreground, 0, u"foreground"},
        };
        for (const Def& d : defs) {
            auto band = std::make_unique<StandInBand>();
            band->kind = d.kind;
            band->number = d.number;
            band->name = d.name;
            r.bands.push_back(std::move(band));
        }
    }
    return r;
}

inline StandInBand* standIn(RFBandRecord* band) { return reinterpret_cast<StandInBand*>(band); }
inline RFBandRecord* asBand(StandInBand* band) { return reinterpret_cast<RFBandRecord*>(band); }

inline RFBandRecord* findBand(RFParseContext* ctx, int* error)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token) {
        *error = 1;
        return nullptr;
    }
    std::u16string name = token->text();
    rfTokenRelease(ctx->lexer->context, token);
    rfLowerInPlace(name.data());
    for (auto& band : of(ctx->record).bands)
        if (name == band->name)
            return asBand(band.get());
    *error = 1;
    return nullptr;
}

inline RFGob* gobOf(RFReportRecord* report, RFObjectRecord* record)
{
    StandInReport& r = of(report);
    auto found = r.gobs.find(record);
    if (found != r.gobs.end())
        return found->second;
    RFGob* gob = rfCreateGob(record);
    r.gobs[record] = gob;
    return gob;
}

inline const RFControlBandServices kServices = {
    findBand,
    [](RFBandRecord* band) { return &standIn(band)->first; },
    [](RFBandRecord* band) { return &standIn(band)->last; },
    [](RFReportRecord*, RFBandRecord* band, int32_t* number) {
        *number = standIn(band)->number;
        return standIn(band)->kind;
    },
    [](RFReportRecord*) { return int32_t{1}; },
    [](RFReportRecord*) { return false; },
    [](RFReportRecord* report, RFBandRecord* band) -> RFBandRecord* {
        auto& bands = of(report).bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (!band)
                return asBand(bands[0].get());
            if (asBand(bands[i].get()) == band)
                return i + 1 < bands.size() ? asBand(bands[i + 1].get()) : nullptr;
        }
        return nullptr;
    },
    [](RFBandRecord* band) { return &standIn(band)->slide; },
    gobOf,
    [](RFReportflow* report, RFBandRecord*, RFObjectRecord* record, RFGob* gob) {
        of(report->Record()).gobs[record] = gob;
    },
    [](RFReportflow* report, RFBandRecord*, RFGob* gob) {
        auto& gobs = of(report->Record()).gobs;
        for (auto it = gobs.begin(); it != gobs.end(); ++it) {
            if (it->second == gob) {
                gobs.erase(it);
                break;
            }
        }
        delete gob;
    },
};

class ControlsTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        model_fixture::ReportTest::SetUp();
        saved = rfControlBandServices();
        rfSetControlBandServices(kServices);
    }
    void TearDown() override
    {
        for (auto& [record, r] : standIns())
            for (auto& [control, gob] : r.gobs)
                delete gob;
        standIns().clear();
        model_fixture::ReportTest::TearDown();
        rfSetControlBandServices(saved);
    }

    // Compiles a report of the given clauses after the table.
    RFReportRecord* report(const std::u16string& clauses, const std::u16string& settings = u"")
    {
        return compile(u"release 11;\r\n" +
            (settings.empty() ? std::u16string() : u"reportflow(" + settings + u")\r\n") +
            u"table(column=(type=char(10) name=a dbname=\"a\"))\r\n" + clauses);
    }

    static RFObjectRecord* first(RFReportRecord* r, const char16_t* band)
    {
        for (auto& b : of(r).bands)
            if (std::u16string(band) == b->name)
                return b->first;
        return nullptr;
    }

    static std::u16string controls(RFReportRecord* r)
    {
        std::u16string syntax = describe(r, u"reportflow.syntax");
        // The table clause ends with its closing parenthesis on a line of its own.
        size_t at = syntax.find(u"table(");
        at = syntax.find(u"\r\n)\r\n", at);
        if (at == std::u16string::npos)
            return syntax;
        // The property blocks, which every report writes, follow the controls.
        size_t blocks = syntax.find(u"htmltable(", at);
        return syntax.substr(at + 5, blocks == std::u16string::npos ? blocks : blocks - at - 5);
    }

    RFControlBandServices saved = {};
};

inline std::string narrow(const std::u16string& text) { return model_fixture::narrow(text); }

}  // namespace controls_fixture
