/*
 * Tests writing UTF-16 text to files in several encodings and reading it back with the encoding
 * detected. The written helper makes a file in one call and returns its bytes; readAll reads a
 * file chunk by chunk until the reader answers 0 or less. The flags passed to the reader go in
 * with options and come out with the encoding found, and the same variable serves all chunks of
 * one file. Small chunk sizes are used throughout to move chunk borders into characters, escapes
 * and line ends.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/text/text_encoding.h"
#include "tests/support/scratch_directory.h"

namespace {

class TextEncodingTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = memContextCreate(0); }
    void TearDown() override { memContextDestroy(ctx); }

    HANDLE create(const std::string& name)
    {
        // CREATE_ALWAYS empties an earlier file of that name, so one fixture can write w.txt many
        // times.
        return CreateFileW(dir.wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    HANDLE open(const std::string& name)
    {
        return CreateFileW(dir.wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Writes text in one call and answers the file's bytes.
    std::string written(const std::u16string& text, uint32_t flags, int mode = 0,
        int* result = nullptr, uint32_t* amount = nullptr)
    {
        HANDLE file = create("w.txt");
        // A value no test expects, so an amount left unset would show.
        uint32_t n = 99;
        const int r = osWriteEncodedText(
            ctx, file, text.data(), static_cast<int32_t>(text.size()), &n, mode, flags);
        // Closed before the file is opened again for reading its bytes.
        CloseHandle(file);
        if (result)
            *result = r;
        if (amount)
            *amount = n;
        return dir.read("w.txt");
    }
    // Reads the whole file in chunks of capacity characters.
    std::u16string readAll(
        const std::string& name, uint32_t& flags, int32_t capacity = 64000, int32_t* last = nullptr)
    {
        HANDLE file = open(name);
        // The reader gets the address of this pointer, so the buffer comes from the context and
        // whatever the pointer holds at the end is freed there.
        auto* buffer = static_cast<WCHAR*>(
            memAlloc(ctx, static_cast<size_t>(capacity) * sizeof(WCHAR), nullptr));
        std::u16string text;
        int32_t n;
        // 0 is the end of the file and -1 malformed input; callers that care get the final answer
        // through last.
        while ((n = osReadEncodedText(ctx, nullptr, file, &buffer, capacity, 0, &flags, 0)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        memFree(ctx, buffer);
        CloseHandle(file);
        if (last)
            *last = n;
        return text;
    }

    MemContext* ctx = nullptr;
    ScratchDirectory dir;
};

// Builds byte strings that contain zeros, at which a plain literal would be cut off.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST_F(TextEncodingTest, MarksAndBytesOfEachEncoding)
{
    // Without flags the text is little-endian UTF-16. TE_ANSI writes no mark, and the two TE_SIG
    // encodings use the letters "U8" and "HA" as theirs.
    struct Case {
        uint32_t flags;
        std::string expected;
    } cases[] = {
        {0, bytes({0xFF, 0xFE, 0x41, 0x00})},
        {TE_UTF16, bytes({0xFF, 0xFE, 0x41, 0x00})},
        {TE_UTF16 | TE_BIG_ENDIAN, bytes({0xFE, 0xFF, 0x00, 0x41})},
        {TE_UTF8, bytes({0xEF, 0xBB, 0xBF, 0x41})},
        {TE_SIG_U8, "U8A"},
        {TE_ANSI, "A"},
        {TE_SIG_HA, "HAA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(u"A", c.flags), c.expected) << "flags " << c.flags;
}

TEST_F(TextEncodingTest, MarkOnlyAtTheStartAndModes)
{
    HANDLE file = create("w.txt");
    uint32_t n = 0;
    EXPECT_NE(osWriteEncodedText(ctx, file, u"A", 1, &n, 0, TE_UTF8), 0);
    // The second call continues on the same handle and must add only "B".
    EXPECT_NE(osWriteEncodedText(ctx, file, u"B", 1, &n, 1, TE_UTF8), 0);
    CloseHandle(file);
    EXPECT_EQ(dir.read("w.txt"),
        "\xEF\xBB\xBF"
        "AB");

    int r = 0;
    // The CR is left out, and the amount counts the three bytes really written.
    EXPECT_EQ(written(u"x\r\ny", TE_ANSI, TE_WRITE_NO_CR, &r, &n), "x\ny");
    EXPECT_EQ(n, 3u);
    // The text is ignored and only the mark is written, which counts as success; mode 7 does the
    // same.
    EXPECT_EQ(written(u"text", 0, TE_WRITE_MARK_ONLY, &r), bytes({0xFF, 0xFE}));
    EXPECT_NE(r, 0);
    EXPECT_EQ(written(u"text", 0, 7, &r), bytes({0xFF, 0xFE}));
    EXPECT_EQ(written(u"text", 0, TE_WRITE_NOTHING, &r), "");
    EXPECT_EQ(r, 0);
    // Empty text still gets its mark, and the amount leaves the mark out.
    EXPECT_EQ(written(u"", TE_UTF16 | TE_BIG_ENDIAN, 0, &r, &n), bytes({0xFE, 0xFF}));
    EXPECT_EQ(n, 0u);
    // UTF-16 amounts count units, the others bytes.
    written(u"\u00e9\u00e9", 0, 0, &r, &n);
    EXPECT_EQ(n, 2u);
    // Each character takes two bytes in UTF-8, giving 4; the three bytes of the mark are not
    // counted.
    written(u"\u00e9\u00e9", TE_UTF8, 0, &r, &n);
    EXPECT_EQ(n, 4u);
}

TEST_F(TextEncodingTest, HexEscapedRuns)
{
    uint32_t n = 0;
    // The space between the two accented letters is taken into the run rather than ending it. Each
    // unit is written low byte first, so 00E9 becomes "e900". The amount is 2 + 8 + 12 + 10 + 1 =
    // 33 bytes, without "HA".
    EXPECT_EQ(written(u"ab\u00e9 \u00e8c", TE_SIG_HA, 0, nullptr, &n),
        "HAab$$HEX3$$e9002000e800$$ENDHEX$$c");
    EXPECT_EQ(n, 33u);
    // Tab, CR and LF after the character belong to the run as well.
    EXPECT_EQ(written(u"\u3042\t\r\n", TE_SIG_HA), "HA$$HEX4$$423009000d000a00$$ENDHEX$$");
}

TEST_F(TextEncodingTest, TextTheEncodingCannotHoldFailsAndWritesNothing)
{
    struct Case {
        std::u16string text;
        uint32_t flags;
    } cases[] = {
        {u"ab\u3042cd", TE_ANSI},  // outside code page 1252
        {u"ab\uFFFEcd", TE_UTF8},  // no UTF-8 form in these files
        {u"ab\uFFFFcd", TE_SIG_U8},
        {std::u16string(u"ab") + char16_t(0xD800) + u"cd", TE_UTF8},  // lone high surrogate
        {std::u16string(u"ab") + char16_t(0xDC00), TE_UTF8},          // lone low surrogate
    };
    for (const Case& c : cases) {
        // Both start with values other than the expected ones, so the call has to set them.
        int r = 1;
        uint32_t n = 7;
        const std::string file = written(c.text, c.flags, 0, &r, &n);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(n, 0u);
        // "ab" could have been encoded, so its absence shows that nothing is written ahead of the
        // bad character. Searching for it leaves open whether a mark is there.
        EXPECT_EQ(file.find("ab"), std::string::npos);
    }
}

TEST_F(TextEncodingTest, DetectionAndDecoding)
{
    // Zero bytes in the high halves reveal big-endian text without a mark, which sets
    // TE_BIG_ENDIAN alone. "U8" and "HA" count as marks only before the export header, in either
    // case of letters; "U8abc" is plain text. An incomplete UTF-8 mark is read as ordinary
    // characters, and an empty file sets no encoding.
    struct Case {
        std::string file;
        std::u16string text;
        uint32_t flags;
    } cases[] = {
        {bytes({0x00, 0x41, 0x00, 0x42}), u"AB", TE_BIG_ENDIAN},
        {bytes({0xFF, 0xFE, 0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}), u"A\U0001F600", TE_UTF16},
        {bytes({0xFE, 0xFF, 0x00, 0x41}), u"A", TE_UTF16 | TE_BIG_ENDIAN},
        {"\xEF\xBB\xBF"
         "a\xF0\x9F\x98\x80",
            u"a\U0001F600", TE_UTF8},
        {"\xEF\xBBz", u"\u00ef\u00bbz", TE_ANSI},
        {"U8abc", u"U8abc", TE_ANSI},
        {"U8$VXEXPORTHEADER$\xC3\xA9", u"$VXEXPORTHEADER$\u00e9", TE_SIG_U8},
        {"HA$vxexportheader$x$$HEX2$$e900e800$$ENDHEX$$y", u"$vxexportheader$x\u00e9\u00e8y",
            TE_SIG_HA},
        {"plain \xe9", u"plain \u00e9", TE_ANSI},
        {"A", u"A", TE_ANSI},
        {"", u"", 0},
    };
    for (const Case& c : cases) {
        dir.write("r.txt", c.file);
        // An option of the caller, which must still be set after detection has added its flags.
        uint32_t flags = TE_KEEP_LINE_ENDS;
        EXPECT_EQ(readAll("r.txt", flags), c.text) << c.file;
        EXPECT_EQ(flags, c.flags | TE_KEEP_LINE_ENDS) << c.file;
    }
}

TEST_F(TextEncodingTest, LoneLineEndsBecomePairsUnlessKept)
{
    dir.write("r.txt", "a\nb\rc\r\nd");
    uint32_t flags = 0;
    // The lone LF and the lone CR each become a pair, while the existing pair is left as it is.
    EXPECT_EQ(readAll("r.txt", flags), u"a\r\nb\r\nc\r\nd");
    flags = TE_KEEP_LINE_ENDS;
    EXPECT_EQ(readAll("r.txt", flags), u"a\nb\rc\r\nd");
    // The paired text may outgrow the caller's buffer.
    dir.write("r.txt", "\n\n\n\n");
    flags = 0;
    // Four line feeds become eight units, twice the capacity.
    EXPECT_EQ(readAll("r.txt", flags, 4), u"\r\n\r\n\r\n\r\n");
    // A CR and an LF of "$$HEX" files are a pair whatever the chunk, the LF
    // in an escape or not.
    const std::string pairs[] = {
        "HA$vxexportheader$$$HEX1$$0d00$$ENDHEX$$$$HEX1$$0a00$$ENDHEX$$",
        "HA$vxexportheader$ab\r$$HEX1$$0a00$$ENDHEX$$",
    };
    for (const std::string& file : pairs) {
        dir.write("r.txt", file);
        flags = 0;
        // One large chunk gives the reference; the small sizes then have to give the same text
        // wherever the borders fall.
        const std::u16string whole = readAll("r.txt", flags, 64000);
        for (int32_t capacity : {1, 2, 20, 21}) {
            flags = 0;
            EXPECT_EQ(readAll("r.txt", flags, capacity), whole)
                << file << " in chunks of " << capacity;
        }
        EXPECT_EQ(whole.substr(whole.size() - 2), u"\r\n");
        // The first pair found is also the last. Had the CR been paired before its LF was seen, an
        // extra pair would stand in front.
        EXPECT_EQ(whole.find(u"\r\n"), whole.size() - 2);
    }
}

TEST_F(TextEncodingTest, ChunksNeverSplitACharacter)
{
    // Chunks of 4 bytes end inside the 3-byte and 4-byte sequences; chunks
    // of fewer characters than a sequence has bytes read the same text.
    dir.write("r.txt",
        "\xEF\xBB\xBF"
        "ab\xE3\x81\x82"
        "c\xF0\x9F\x98\x80"
        "d");
    uint32_t flags = 0;
    // At capacity 1 even the two UTF-16 units of U+1F600 don't fit in one chunk's worth of
    // characters.
    for (int32_t capacity = 1; capacity <= 5; ++capacity) {
        flags = 0;
        EXPECT_EQ(readAll("r.txt", flags, capacity), u"ab\u3042c\U0001F600d") << capacity;
    }
    // A "$$HEX" escape longer than the chunk takes more attempts.
    dir.write("r.txt", "HA$vxexportheader$$$HEX3$$e900e800e700$$ENDHEX$$");
    flags = 0;
    // The escape takes 30 bytes for three characters, well over the 16 asked for.
    EXPECT_EQ(readAll("r.txt", flags, 16), u"$vxexportheader$\u00e9\u00e8\u00e7");
    // Odd UTF-16 byte counts keep the half unit for the next chunk.
    dir.write("r.txt", bytes({0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00, 0x43, 0x00}));
    flags = 0;
    EXPECT_EQ(readAll("r.txt", flags, 1), u"ABC");
}

TEST_F(TextEncodingTest, HexFilesEndingInAnUnfinishedEscapeEndInPlainText)
{
    const std::string header = "HA$vxexportheader$";
    // Each tail stops before the closing "$$" of an escape's opening part, so it is ordinary text.
    // The last one has a complete escape in front, which is still decoded.
    const char* tails[] = {"ab$", "ab$$HEX", "ab$$HEX12$", "$$HEX1$$e900$$ENDHEX$$x$$HE"};
    for (const char* tail : tails) {
        dir.write("r.txt", header + tail);
        for (int32_t capacity : {8, 64000}) {
            uint32_t flags = TE_KEEP_LINE_ENDS;
            int32_t last = 1;
            // Widens byte by byte, which is right because the tails are ASCII.
            std::u16string expected(tail, tail + std::strlen(tail));
            if (expected.starts_with(u"$$HEX1"))
                expected = u"\u00e9x$$HE";
            EXPECT_EQ(readAll("r.txt", flags, capacity, &last), u"$vxexportheader$" + expected)
                << tail;
            // Ending inside the opening part is a normal end of file, not an error.
            EXPECT_EQ(last, 0) << tail;
        }
    }
}

TEST_F(TextEncodingTest, HexEscapeLongerThanTheBuffer)
{
    // One escape of 80,000 characters, read with a 64,000-unit buffer.
    std::string file = "HA$vxexportheader$x$$HEX80000$$4230";
    // Starts at 1 because the first of the 80,000 characters, 3042 as "4230", is already in the
    // string.
    for (int i = 1; i < 80000; ++i)
        file += "e900";
    file += "$$ENDHEX$$y";
    dir.write("r.txt", file);
    std::u16string text = u"$vxexportheader$x" + std::u16string(80000, u'\u00e9') + u"y";
    // The header has 16 characters and "x" is at index 16, so the escape starts at 17. The
    // different first character shows up a start that is lost or repeated.
    text[17] = u'\u3042';
    uint32_t flags = TE_KEEP_LINE_ENDS;
    int32_t last = 1;
    EXPECT_EQ(readAll("r.txt", flags, 64000, &last), text);
    EXPECT_EQ(last, 0);
}

TEST_F(TextEncodingTest, MalformedBytesAreReportedAfterTheTextBeforeThem)
{
    const std::string bad[] = {
        "\xC0\x80",          // overlong NUL
        "\xE0\x80\xAF",      // overlong "/"
        "\xF0\x80\x80\xAF",  // overlong in four bytes
        "\xED\xA0\x80",      // encoded high surrogate
        "\xED\xBF\xBF",      // encoded low surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\x80",              // continuation without lead
        "\xE3\x81",          // cut off by the end of the file
    };
    // The good text must come out in full first; only the call after it answers -1.
    for (const std::string& b : bad) {
        dir.write("r.txt",
            "\xEF\xBB\xBF"
            "ok" +
                b);
        uint32_t flags = 0;
        int32_t last = 0;
        EXPECT_EQ(readAll("r.txt", flags, 64, &last), u"ok");
        EXPECT_EQ(last, -1);
    }
    // Here the opening part is complete and promises nine characters, but one follows. Unlike the
    // unfinished openings above, this is malformed.
    dir.write("r.txt", "HA$vxexportheader$$$HEX9$$e900");
    uint32_t flags = 0;
    int32_t last = 0;
    EXPECT_EQ(readAll("r.txt", flags, 64, &last), u"$vxexportheader$");
    EXPECT_EQ(last, -1);
}

// An independent converter reads the files, so an error made alike by the writer and the reader
// can't hide. The text stays within code page 1252, so that all four encodings can hold it.
TEST_F(TextEncodingTest, IconvReadsWhatWasWritten)
{
    const std::u16string text = u"Gr\u00fc\u00dfe, caf\u00e9 \u20ac\r\nline \u00bd";
    struct Case {
        uint32_t flags;
        size_t mark;
        const char* from;
    } cases[] = {
        {TE_UTF8, 3, "UTF-8"},
        {TE_UTF16, 2, "UTF-16LE"},
        {TE_UTF16 | TE_BIG_ENDIAN, 2, "UTF-16BE"},
        {TE_ANSI, 0, "CP1252"},
    };
    for (const Case& c : cases) {
        const std::string file = written(text, c.flags);
        // iconv gets the body without the mark, because with the byte order named it would pass
        // the mark on as a character.
        dir.write("body.txt", file.substr(c.mark));
        const std::string command =
            std::string("iconv -f ") + c.from + " -t UTF-8 " + dir.native("body.txt");
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char chunk[256];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        // A nonzero status would mean that iconv could not run or rejected some of the input.
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(out,
            "Gr\xC3\xBC\xC3\x9F"
            "e, caf\xC3\xA9 \xE2\x82\xAC\r\nline \xC2\xBD")
            << c.from;
        uint32_t flags = 0;
        // w.txt still holds the file with its mark. The text's one line end is already a pair, so
        // it comes back unchanged without TE_KEEP_LINE_ENDS.
        EXPECT_EQ(readAll("w.txt", flags, 5), text) << c.from;
    }
}
