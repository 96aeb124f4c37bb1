#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/com/file_replace.h"
#include "tests/support/scratch_directory.h"

namespace {

// A large file goes past the page cache in whole blocks copied through a
// buffer: its bytes must land in order across pieces that straddle the
// buffer, an empty piece, and a tail that is no whole block; the file it
// replaces keeps its permissions, and no temporary file stays.
TEST(FileReplace, LargeFilesKeepEveryByteInOrder)
{
    ScratchDirectory dir;
    dir.write("big.bin", "old");
    ASSERT_EQ(chmod(dir.native("big.bin").c_str(), 0640), 0);
    std::vector<std::string> parts;
    for (const size_t size :
        {size_t{1}, (size_t{5} << 20) + 3, size_t{0}, (size_t{3} << 20) + 4095, size_t{7}}) {
        std::string part(size, '\0');
        for (size_t i = 0; i < size; ++i)
            part[i] = static_cast<char>((i * 131 + parts.size() * 17) >> 3);
        parts.push_back(std::move(part));
    }
    std::vector<VxBytes> pieces;
    std::string expected;
    for (const std::string& part : parts) {
        pieces.push_back(VxBytes{part.data(), part.size()});
        expected += part;
    }
    ASSERT_EQ(vxReplaceFile(dir.native("big.bin"), "rfe", pieces.data(), pieces.size()), 0);
    EXPECT_TRUE(dir.read("big.bin") == expected);
    struct stat st { };
    ASSERT_EQ(stat(dir.native("big.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "big.bin");
}

}  // namespace
