#pragma once
// A report fixture for the controls' tests: reports with a one-column table
// and two groups, so that every kind of band can hold controls.

#include <string>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/token_readers.h"
#include "engine/controls/band_link.h"
#include "engine/controls/gob.h"
#include "engine/model/report_object.h"

namespace controls_fixture {

class ControlsTest : public model_fixture::ReportTest {
protected:
    // Compiles a report of the given clauses after the table.
    RFReportRecord* report(const std::u16string& clauses, const std::u16string& settings = u"")
    {
        return compile(u"release 11;\r\n" +
            (settings.empty() ? std::u16string() : u"reportflow(" + settings + u")\r\n") +
            u"table(column=(type=char(10) name=a dbname=\"a\"))\r\n" +
            u"group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n" +
            u"group(level=2 header.height=20 trailer.height=20 by=(\"a\"))\r\n" + clauses);
    }

    // The first control of the band that Describe names `band`.
    static RFObjectRecord* first(RFReportRecord* r, const char16_t* band)
    {
        for (RFBandRecord* b = rfBandAfter(r, nullptr); b; b = rfBandAfter(r, b))
            if (rfGobBandName(r, b, true) == band)
                return b->firstObject;
        return nullptr;
    }

    // The clause a control object writes.
    static std::u16string written(RFReportRecord* r, RFGob* gob)
    {
        RFParseContext ctx;
        rfContextInit(&ctx, RFContextKind::Write, r->context, nullptr, nullptr, r);
        gob->WriteSyntax(&ctx);
        std::u16string text(ctx.text, ctx.length);
        memFree(r->context, ctx.text);
        return text;
    }

    // The written source after the table and the two group clauses.
    static std::u16string controls(RFReportRecord* r)
    {
        std::u16string syntax = describe(r, u"reportflow.syntax");
        size_t at = syntax.rfind(u"\r\ngroup(level=2 ");
        at = at == std::u16string::npos ? at : syntax.find(u"\r\n", at + 2);
        if (at == std::u16string::npos)
            return syntax;
        // The property blocks, which every report writes, follow the controls.
        size_t blocks = syntax.find(u"htmltable(", at);
        return syntax.substr(at + 2, blocks == std::u16string::npos ? blocks : blocks - at - 2);
    }
};

inline std::string narrow(const std::u16string& text) { return model_fixture::narrow(text); }

}  // namespace controls_fixture
