#pragma once
// Reports compiled from source text and made ready without a window, laid
// out for a client size, with their rows' layout entries at hand.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "engine/api/report_requests.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/report_layout.h"
#include "engine/model/definition_classes.h"
#include "platform/base/utf.h"

namespace layout_fixture {

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { rfRegisterDefinitionClasses(); }
    void TearDown() override
    {
        for (RFReportRecord* r : reports_)
            rfDestroyReport(r);
    }

    // The report of a source, made ready; null (and a failure) when it does
    // not compile.
    RFReportRecord* compile(const std::u16string& source)
    {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        EXPECT_NE(r, nullptr) << utf16ToUtf8(std::u16string_view(error));
        if (!r)
            return nullptr;
        reports_.push_back(r);
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return r;
    }
    // Band areas for the client size, then the layout; the total height.
    int32_t layOut(RFReportRecord* r, int32_t width, int32_t height)
    {
        RFRegion(r).LayoutBands(width, height);
        return rfLayoutReport(r, nullptr, 1);
    }

    static RFLayoutEntry* entry(RFReportRecord* r, int32_t row)
    {
        RFRowTrailer* t = r->table->primary->Row(row)->trailer;
        return t->layouts[r->table->layoutSlot];
    }
    static int32_t rows(RFReportRecord* r) { return r->table->primary->Count(); }

private:
    std::vector<RFReportRecord*> reports_;
};

// A pixel report: header 40, detail 20, summary 24, footer 0, with `more`
// clauses (groups, controls) and `count` rows of one column.
inline std::u16string pixelReport(int32_t count, const std::u16string& more = u"",
    int32_t detail = 20, const std::u16string& settings = u"")
{
    std::u16string data;
    for (int32_t i = 0; i < count; ++i) {
        std::string v = std::to_string(i / 3) + ", " + std::to_string(i) + ",";
        data += std::u16string(v.begin(), v.end());
    }
    std::string d = std::to_string(detail);
    return u"release 11;\r\nreportflow(units=1 processing=0 " + settings +
        u")\r\nheader(height=40)\r\nsummary(height=24)\r\nfooter(height=0)\r\ndetail(height=" +
        std::u16string(d.begin(), d.end()) +
        u")\r\ntable(column=(type=number name=g dbname=\"g\") column=(type=number name=n "
        u"dbname=\"n\"))\r\n" +
        more + u"data(" + data + u")\r\n";
}

}  // namespace layout_fixture
