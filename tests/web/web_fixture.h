#pragma once
// Reports for the web layer's tests: compiled from source and made ready
// without a window (rows of a "data(" clause in the primary buffer, groups
// built), destroyed with the fixture; Describe answers as UTF-8.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace web_fixture {

class WebReportTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (RFReportRecord* r : reports_)
            rfDestroyReport(r);
    }

    RFReportRecord* ready(const std::u16string& source)
    {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        EXPECT_NE(r, nullptr) << utf16ToUtf8(error);
        if (!r)
            return nullptr;
        reports_.push_back(r);
        RFWindowlessSetup setup{r, r->object};
        EXPECT_TRUE(rfPrepareWindowless(&setup));
        return r;
    }

    static std::string describe(RFReportRecord* r, const std::u16string& request)
    {
        WCHAR* text = Get_Describe(r, request.c_str());
        std::string answer = text ? utf16ToUtf8(text) : "<null>";
        if (text)
            memFree(r->context, text);
        return answer;
    }

private:
    std::vector<RFReportRecord*> reports_;
};

}  // namespace web_fixture
