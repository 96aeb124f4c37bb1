// Every example report and report source of the tests that compiles comes
// back from its image, in either byte order, as the same report with the
// same rows.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/image/report_image.h"
#include "platform/base/utf.h"
#include "tests/engine/image/image_fixture.h"

namespace {

namespace fs = std::filesystem;
using model_fixture::narrow;
using model_fixture::reportSources;

class ExampleImage : public image_fixture::ImageTest { };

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
        std::vector<uint8_t> images[2];
        std::string why;
        if (!rfWriteReportImage(r, StoredOrder::Little, &images[0], &why) ||
            !rfWriteReportImage(r, StoredOrder::Big, &images[1], &why)) {
            // Parts whose records have no stored form yet are named.
            EXPECT_NE(why.find("no stored form yet"), std::string::npos) << path << ": " << why;
            std::cout << "  not imaged yet: " << path.filename() << ": " << why << "\n";
            continue;
        }
        // Made ready after its images are written, the report holds the
        // rows it kept; so must each report read back.
        const std::u16string written = sourceWithRows(r);
        for (const std::vector<uint8_t>& image : images) {
            RFReportRecord* back =
                rfReadReportImage(image.data(), image.size(), nullptr, true, &why);
            ASSERT_NE(back, nullptr) << path << ": " << why;
            reports.push_back(back);
            EXPECT_EQ(sourceWithRows(back), written)
                << path << (&image == &images[1] ? " (other order)" : "");
        }
    }
}
