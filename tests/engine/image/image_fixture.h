#pragma once
// A fixture for the tests of whole report images: compiles sources, writes
// their images and reads them back, and finds blocks and words in images.

#include <cstring>
#include <string>
#include <vector>

#include "engine/image/report_image.h"
#include "engine/image/swizzle_in.h"
#include "tests/engine/model/model_fixture.h"

namespace image_fixture {

class ImageTest : public model_fixture::ReportTest {
protected:
    std::vector<uint8_t> image(RFReportRecord* r, StoredOrder order)
    {
        std::vector<uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(rfWriteReportImage(r, order, &bytes, &why)) << why;
        return bytes;
    }
    // Reads an image back; null with the reason in `why`.  The report goes
    // with the fixture.
    RFReportRecord* read(const std::vector<uint8_t>& bytes, std::string* why)
    {
        RFReportRecord* r = rfReadReportImage(bytes.data(), bytes.size(), nullptr, true, why);
        if (r)
            reports.push_back(r);
        return r;
    }
    // The source of a report made ready, with the rows it kept.
    static std::u16string sourceWithRows(RFReportRecord* r)
    {
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return describe(r, u"reportflow.syntax reportflow.syntax.data");
    }
};

// The block number and payload offset of every block of an image whose
// payload answers the test.
struct Block {
    uint32_t number;
    size_t at;
};
template <typename Test>
std::vector<Block> blocksOf(const std::vector<uint8_t>& bytes, Test test)
{
    RFSwizzleIn in(nullptr);
    std::string why;
    EXPECT_TRUE(in.open(bytes.data(), bytes.size(), &why)) << why;
    std::vector<Block> found;
    for (uint32_t n = 1; n <= in.blockCount(); ++n) {
        uint32_t size = 0;
        const uint8_t* at = in.address(n, &size);
        if (test(at, size))
            found.push_back({n, static_cast<size_t>(at - bytes.data())});
    }
    return found;
}

// A copy of a little-endian image whose `width` bytes at `at` hold value.
inline std::vector<uint8_t> edited(
    const std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t width = 4)
{
    std::vector<uint8_t> copy = bytes;
    std::memcpy(copy.data() + at, &value, width);
    return copy;
}

// A 32-bit word of a little-endian image.
inline uint32_t word(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace image_fixture
