// Thousands of random sequences of puts (new entries and rewrites, with and
// without comments), removals, compactions and reopenings, on libraries of
// both layouts, against a model of the entries.  After every step the
// independent reader finds the tree in order, every block in use accounted
// for exactly once, the file ending after its last block in use, and the
// model's entries.

#include <random>

#include "tests/engine/library/library_fixture.h"

using namespace library_fixture;

namespace {

struct ModelEntry {
    std::string payload;
    std::u16string comment;
};
using Model = std::map<std::u16string, ModelEntry>;

class LibraryProperty : public LibraryTest {
protected:
    void runSequence(uint32_t seed, bool small)
    {
        std::mt19937 random(seed);
        auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
        const std::u16string path = create("p" + std::to_string(seed) + ".vxl");
        if (small) {
            // A library of the small layout: 1024-byte nodes, deeper trees.
            std::string bytes = file(path);
            put16(bytes, 32 + 2, u'1');
            bytes.resize(2560);
            bytes[1032] = static_cast<char>(0xF8);
            bytes[1033] = 0;
            put16(bytes, 1536 + 16, 992);
            std::ofstream(utf16ToUtf8(path), std::ios::binary) << bytes;
        }
        // Names of 1 to 150 characters, some sharing long prefixes.
        std::vector<std::u16string> names;
        for (int i = 0; i < 40; ++i) {
            std::u16string name(1 + pick(i % 4 == 0 ? 150 : 20), u'a');
            for (char16_t& c : name)
                c = static_cast<char16_t>(u'a' + pick(3));
            names.push_back(name);
        }
        Model model;
        LibHandle* h = open(path, LIB_READ_WRITE, pick(2) ? 0 : 512 * (1 + pick(4)));
        ASSERT_NE(h, nullptr);
        for (int step = 0; step < 24; ++step) {
            const uint32_t what = pick(100);
            const std::u16string& name = names[pick(static_cast<uint32_t>(names.size()))];
            std::string did;
            if (what < 60) {
                const size_t size = pick(10) == 0 ? pick(12000) : pick(1200);
                const std::string bytes = bytesOf(size, seed * 100 + step);
                const char16_t* comment = nullptr;
                const std::u16string text = u"comment-" + name.substr(0, pick(30));
                if (pick(3) == 0)
                    comment = text.c_str();
                ASSERT_EQ(put(h, name, bytes, comment), 0) << "seed " << seed << " step " << step;
                ModelEntry& entry = model[name];
                entry.payload = bytes;
                if (comment)
                    entry.comment = text.substr(0, 255);
                did = "put";
            } else if (what < 85) {
                const int32_t rc = libDeleteEntry(h, name.c_str());
                ASSERT_EQ(rc, model.erase(name) ? 0 : LIB_NO_ENTRY)
                    << "seed " << seed << " step " << step;
                did = "delete";
            } else if (what < 92) {
                ASSERT_EQ(libCompact(h), 0);
                did = "compact";
            } else {
                ASSERT_EQ(libClose(h), 0);
                h = open(path, LIB_READ_WRITE, pick(2) ? 0 : 512 * (1 + pick(4)));
                ASSERT_NE(h, nullptr);
                did = "reopen";
            }
            const std::string bytes = file(path);
            const Checked c = checkLibrary(bytes);
            ASSERT_TRUE(c.fault.empty())
                << "seed " << seed << " step " << step << " (" << did << "): " << c.fault;
            ASSERT_TRUE(endsAfterLastBlock(bytes)) << "seed " << seed << " step " << step;
            ASSERT_EQ(c.entries.size(), model.size()) << "seed " << seed << " step " << step;
            for (const auto& [n, entry] : model) {
                const auto found = c.entries.find(n);
                ASSERT_NE(found, c.entries.end()) << "seed " << seed << " step " << step;
                ASSERT_TRUE(found->second.payload == entry.payload) << "seed " << seed;
                ASSERT_EQ(found->second.comment, entry.comment) << "seed " << seed;
            }
            // The handle reads what it wrote.
            if (!model.empty() && pick(4) == 0) {
                auto it = model.begin();
                std::advance(it, pick(static_cast<uint32_t>(model.size())));
                ASSERT_TRUE(get(h, it->first) == it->second.payload) << "seed " << seed;
            }
        }
        ASSERT_EQ(libClose(h), 0);
        dir.write("p" + std::to_string(seed) + ".vxl", "");
    }
};

// 2000 sequences in eight runs of 250, so that they run side by side.
class RandomSequences : public LibraryProperty, public ::testing::WithParamInterface<uint32_t> { };

TEST_P(RandomSequences, AgainstAModel)
{
    FaultyDisk fast;  // no faults: only no syncs
    for (uint32_t seed = GetParam() * 250 + 1; seed <= GetParam() * 250 + 250; ++seed) {
        runSequence(seed, seed % 2 == 0);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(LibraryProperty, RandomSequences, ::testing::Range(0u, 8u));

}  // namespace
