// Corrupted sources and requests end in an error text or a report, never in a
// crash, a leak or a hang: tens of thousands of mutants of the test sources
// go through compile, and mutated requests through Describe and Modify.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixture.h"
#include "platform/base/utf.h"

namespace {

namespace fs = std::filesystem;

// Feeds randomly damaged text to the compiler and to Describe and Modify, and checks how each call
// ends. seeds() gathers undamaged sources, mutate() damages a copy of a source or request, and the
// tests pass on the result in a loop. Each generator starts from a constant and goes by reference,
// so every mutant draws on from where the last one stopped. The minimal source comes first, so the
// list is not empty.
std::vector<std::u16string> seeds()
{
    std::vector<std::u16string> out{model_fixture::kMinimal};
    for (const char* root : {VX_SOURCE_DIR "/examples", VX_TEST_DATA_DIR "/model"}) {
        for (const auto& entry : fs::directory_iterator(root)) {
            if (entry.path().extension() != ".rfs")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::string bytes(
                (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            out.push_back(utf8ToUtf16(bytes));
        }
    }
    return out;
}

// std::size counts the closing zero too, so picks from this string subtract one.
const char16_t kAlphabet[] = u"()[]=\"',.~#/*-+;:`{}0123456789 \t\n\rabcdhxzREL_$\u00e9\u4e2d";

std::u16string mutate(std::u16string text, std::mt19937& rng)
{
    auto pick = [&](size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
    };
    int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        // Can equal the length, so an insertion may append; a replacement has no character there
        // and is skipped.
        size_t at = pick(text.size() + 1);
        switch (pick(8)) {
        case 0:
            text.erase(at, 1 + pick(6));
            break;
        case 1:
            text.insert(at, 1, kAlphabet[pick(std::size(kAlphabet) - 1)]);
            break;
        case 2:
            if (at < text.size())
                text[at] = kAlphabet[pick(std::size(kAlphabet) - 1)];
            break;
        case 3: {
            size_t from = pick(text.size() + 1);
            // substr makes its own copy, so the text can go into itself: in "abcdef", three
            // characters from 1 inserted at 5 give "abcdebcdf".
            text.insert(at, text.substr(from, pick(40)));
            break;
        }
        case 4:
            text.resize(at);
            break;
        case 5:
            // Repeats one character 1 to 3000 times, to provoke deep nesting and unclosed strings.
            text.insert(at, std::u16string(1 + pick(3000), u"((\"'~[#"[pick(7)]));
            break;
        case 6:
            text.insert(at, u"~" + std::u16string(1, static_cast<char16_t>(pick(0x10000))));
            break;
        default:
            // Adding 1 keeps zero out; the tilde case above can draw it.
            text.insert(at, std::u16string(1, static_cast<char16_t>(1 + pick(0xFFFF))));
            break;
        }
    }
    return text;
}

class MutationTest : public model_fixture::ReportTest { };

TEST_F(MutationTest, CorruptedSourcesCompileOrFailWithAMessage)
{
    std::vector<std::u16string> sources = seeds();
    std::mt19937 rng(20261217);
    int compiled = 0;
    for (int i = 0; i < 30000; ++i) {
        std::u16string mutant = mutate(sources[i % sources.size()], rng);
        WCHAR error[256] = {};
        // Called directly because the fixture's compile() would hold each report until TearDown;
        // here it is freed in the same turn.
        RFReportRecord* r = rfCompile(mutant.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        if (r) {
            ++compiled;
            WCHAR* text = Get_Describe(r, u"reportflow.syntax");
            ASSERT_NE(text, nullptr);
            memFree(r->context, text);
            rfDestroyReport(r);
        } else if (!mutant.empty() && mutant[0] != 0) {
            // A mutant that begins with a zero character is an empty C string, so the branch
            // leaves it out too.
            ASSERT_NE(error[0], 0) << i;  // an empty source gives no report and no text
        }
    }
    EXPECT_GT(compiled, 0);
}

TEST_F(MutationTest, CorruptedRequestsAnswerOrFail)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    const std::u16string requests[] = {
        u"reportflow.color reportflow.header[2].height reportflow.header.1.x #1.name",
        u"reportflow.color=5 reportflow.message.title='a~'b' *.x=1 create text(x=1) destroy a",
        u"reportflow.pointer='Arrow!' reportflow.print.copies=3 reportflow.storagepagesize=large",
    };
    std::mt19937 rng(17);
    for (int i = 0; i < 6000; ++i) {
        // One report takes all the requests, so whatever a successful Modify changes stays for the
        // later ones.
        std::u16string request = mutate(requests[i % 3], rng);
        WCHAR* answer = Get_Describe(r, request.c_str());
        ASSERT_NE(answer, nullptr);
        memFree(r->context, answer);
        if (WCHAR* error = rfModify(r->object, request.c_str()))
            memFree(r->context, error);
    }
}

}  // namespace
