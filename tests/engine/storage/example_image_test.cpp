// Every example report and report source of the tests that compiles comes
// back from its image, in either byte order, as the same report.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/report_image.h"
#include "platform/base/utf.h"
#include "tests/engine/model/model_fixture.h"

namespace {

namespace fs = std::filesystem;
using model_fixture::narrow;
using model_fixture::reportSources;

class ExampleImage : public model_fixture::ReportTest { };

}  // namespace

TEST_F(ExampleImage, EveryCompiledSourceReadsBackFromItsImage)
{
    for (const fs::path& path : reportSources()) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes(
            (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::u16string source;
        ASSERT_TRUE(utf8ToUtf16(bytes, source, true)) << path;
        RFReportRecord* r = compile(source);
        if (!r)
            continue;  // a clause whose class has not landed yet
        const std::u16string syntax = describe(r, u"reportflow.syntax");
        for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
            std::vector<uint8_t> image;
            std::string why;
            if (!rfWriteReportImage(r, order, &image, &why)) {
                // Parts whose records have no stored form yet are named.
                EXPECT_NE(why.find("no stored form yet"), std::string::npos) << path << ": " << why;
                std::cout << "  not imaged yet: " << path.filename() << ": " << why << "\n";
                break;
            }
            RFReportRecord* back =
                rfReadReportImage(image.data(), image.size(), nullptr, true, &why);
            ASSERT_NE(back, nullptr) << path << ": " << why;
            reports.push_back(back);
            EXPECT_EQ(describe(back, u"reportflow.syntax"), syntax)
                << path << (order == StoredOrder::Big ? " (other order)" : "");
        }
    }
}
