/*
 * Checks the immutable string and binary objects, the conversions between them, and the holder
 * that wraps a string reference. Operations that derive a value write a new object to an out
 * parameter, and several tests read the source again to show it is unchanged. String lengths and
 * bounds include the terminator, which decides most of the edge cases here. Out variables are
 * often preset to a recognisable value so that a write, or its absence, can be seen.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/com/com_string_holder.h"
#include "runtime/com/sh_binary.h"
#include "runtime/com/sh_string.h"
#include "tests/runtime/com/com_ref.h"

namespace {

Ref<IShString> make(const char16_t* text)
{
    Ref<IShString> s;
    EXPECT_EQ(shStringCreate(text, s.out()), S_OK);
    return s;
}

std::u16string textOf(IShString* s)
{
    const WCHAR* text = nullptr;
    EXPECT_EQ(s->GetText(&text), S_OK);
    // The marker keeps a string without text apart from an empty one; both report length 1.
    return text != nullptr ? std::u16string(text) : std::u16string(u"<null>");
}

uint32_t lengthOf(IShString* s)
{
    uint32_t length = 0;
    EXPECT_EQ(s->GetLength(&length), S_OK);
    return length;
}

}  // namespace

TEST(ShString, LengthCountsTheTerminatorAndNullTextHasNoText)
{
    auto empty = make(u"");
    EXPECT_EQ(lengthOf(empty.p), 1u);
    EXPECT_EQ(textOf(empty.p), u"");

    auto none = make(nullptr);
    EXPECT_EQ(lengthOf(none.p), 1u);
    EXPECT_EQ(textOf(none.p), u"<null>");
    WCHAR c = 'x';
    // Index 0 reads as the terminator even though there is no text, and overwrites the preset 'x'.
    // Index 1 equals the length and is refused.
    EXPECT_EQ(none->GetChar(0, &c), S_OK);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(none->GetChar(1, &c), E_INVALIDARG);
}

TEST(ShString, QueryInterfaceAnswersStringAndBytesInterfaces)
{
    auto s = make(u"ab");
    Ref<IShStringBytes> bytes;
    ASSERT_EQ(s->QueryInterface(IID_IShStringBytes, bytes.outVoid()), S_OK);
    Ref<IUnknown> unknown;
    ASSERT_EQ(bytes->QueryInterface(IID_IUnknown, unknown.outVoid()), S_OK);
    EXPECT_EQ(unknown.p, static_cast<IUnknown*>(s.p));
    // The non-null start value proves that a refused query clears the pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(s->QueryInterface(IID_IShBinary, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(ShString, Substring)
{
    auto s = make(u"abcdef");
    ASSERT_EQ(lengthOf(s.p), 7u);
    // The length is 7 with the terminator. A start of 7 is still accepted and gives an empty
    // string, 8 is refused, and a count past the end is cut, so 100 from 2 gives "cdef".
    const struct {
        uint32_t start, count;
        HRESULT hr;
        const char16_t* text;
    } cases[] = {
        {2, 100, S_OK, u"cdef"},
        {7, 1, S_OK, u""},
        {0, 3, S_OK, u"abc"},
        {8, 1, E_INVALIDARG, nullptr},
    };
    for (const auto& c : cases) {
        Ref<IShString> sub;
        EXPECT_EQ(s->Substring(c.start, c.count, sub.out()), c.hr) << c.start;
        if (c.text != nullptr) {
            EXPECT_EQ(textOf(sub.p), c.text) << c.start;
        }
    }
    EXPECT_EQ(textOf(s.p), u"abcdef");
}

TEST(ShString, TrimModes)
{
    // Mode 0 trims both ends, -1 only the front and 1 only the back. Text made up entirely of the
    // trimmed character becomes empty.
    const struct {
        const char16_t* text;
        int32_t mode;
        const char16_t* result;
    } cases[] = {
        {u"xxaxx", 0, u"a"},
        {u"xxaxx", -1, u"axx"},
        {u"xxaxx", 1, u"xxa"},
        {u"xxx", 0, u""},
        {u"xxx", 1, u""},
    };
    for (const auto& c : cases) {
        auto s = make(c.text);
        Ref<IShString> t;
        ASSERT_EQ(s->Trim(u'x', c.mode, t.out()), S_OK);
        EXPECT_EQ(textOf(t.p), c.result) << c.mode;
    }
}

TEST(ShString, FindFromPosition)
{
    auto s = make(u"abcdcd");
    auto cd = make(u"cd");
    int32_t at = -1;
    // The pattern stands at 2 and 4, so a search from 3 skips the first match. The position
    // reported counts from the start of the string, not from 3.
    EXPECT_EQ(s->Find(3, cd.p, &at), S_OK);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(s->Find(5, cd.p, &at), E_FAIL);
    // A failed search sets the position to 0, which is also a valid match position, so callers
    // must go by the result code.
    EXPECT_EQ(at, 0);
    EXPECT_EQ(s->Find(8, cd.p, &at), E_INVALIDARG);
}

TEST(ShString, CompareConcatAndCase)
{
    auto a = make(u"Stra\u00dfe");
    auto b = make(u"STRA\u00dfE");
    int32_t r = 0;
    EXPECT_EQ(a->Compare(b.p, &r), S_OK);
    // The texts first differ at index 1, where 't' (0x74) is above 'T' (0x54), hence 1. The sharp
    // s is the same unit in both.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(a->CompareNoCase(b.p, &r), S_OK);
    EXPECT_EQ(r, 0);

    Ref<IShString> upper, lower, joined;
    ASSERT_EQ(make(u"\u00e9a")->ToUpper(upper.out()), S_OK);
    EXPECT_EQ(textOf(upper.p), u"\u00c9A");
    ASSERT_EQ(upper->ToLower(lower.out()), S_OK);
    EXPECT_EQ(textOf(lower.p), u"\u00e9a");
    // A string object without text joins as if empty, while a null object pointer, as in the
    // comparison below, is an invalid argument.
    ASSERT_EQ(a->Concat(make(nullptr).p, joined.out()), S_OK);
    EXPECT_EQ(textOf(joined.p), u"Stra\u00dfe");
    EXPECT_EQ(a->Compare(nullptr, &r), E_INVALIDARG);
}

TEST(ShString, BytesRoundTripThroughBinary)
{
    auto s = make(u"ab");
    Ref<IShStringBytes> conv;
    ASSERT_EQ(s->QueryInterface(IID_IShStringBytes, conv.outVoid()), S_OK);
    Ref<IShBinary> bin;
    ASSERT_EQ(conv->GetBytes(bin.out()), S_OK);
    uint32_t n = 0;
    BYTE* data = nullptr;
    bin->GetLength(&n);
    bin->GetData(&data);
    // Two bytes for each unit, low byte first, with the terminator included: 3 units give 6 bytes.
    const BYTE expected[] = {0x61, 0, 0x62, 0, 0, 0};
    ASSERT_EQ(n, 6u);
    EXPECT_EQ(0, std::memcmp(data, expected, 6));

    Ref<IShBinaryText> text;
    ASSERT_EQ(bin->QueryInterface(IID_IShBinaryText, text.outVoid()), S_OK);
    Ref<IShString> back;
    ASSERT_EQ(text->GetText(back.out()), S_OK);
    EXPECT_EQ(textOf(back.p), u"ab");
}

TEST(ShBinary, InsertMakesANewObjectAndLeavesTheSource)
{
    const BYTE source[] = {0x01, 0x02};
    const BYTE ff = 0xFF;
    Ref<IShBinary> bin, inserted;
    ASSERT_EQ(shBinaryCreate(source, 2, bin.out()), S_OK);
    ASSERT_EQ(bin->InsertBytes(1, &ff, 1, inserted.out()), S_OK);
    BYTE* data = nullptr;
    uint32_t n = 0;
    inserted->GetData(&data);
    inserted->GetLength(&n);
    const BYTE expected[] = {0x01, 0xFF, 0x02};
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(0, std::memcmp(data, expected, 3));
    bin->GetData(&data);
    bin->GetLength(&n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(0, std::memcmp(data, source, 2));

    Ref<IShBinary> bad;
    // The source has 2 bytes, so offset 3 lies outside; offset 2, used below, is allowed and
    // appends.
    EXPECT_EQ(bin->InsertBytes(3, &ff, 1, bad.out()), E_INVALIDARG);
    EXPECT_EQ(bin->InsertBytes(0, nullptr, 1, bad.out()), E_INVALIDARG);
    // Neither failure wrote to the holder, so nothing has to be released.
    EXPECT_EQ(bad.p, nullptr);

    Ref<IShBinary> twice, range;
    // The object may be inserted into itself, giving 01 02 01 02. The range from 1 is then cut to
    // the 3 bytes that remain.
    ASSERT_EQ(bin->InsertBinary(2, bin.p, twice.out()), S_OK);
    ASSERT_EQ(twice->SubRange(1, 100, range.out()), S_OK);
    range->GetLength(&n);
    range->GetData(&data);
    const BYTE tail[] = {0x02, 0x01, 0x02};
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(0, std::memcmp(data, tail, 3));
}

TEST(ShBinary, TextStopsAtZeroOrOddEndAndQueryInterface)
{
    // The last byte has no second half to form a unit, so the text ends before 'x'.
    const BYTE bytes[] = {'h', 0, 'i', 0, 'x'};
    Ref<IShBinary> bin;
    ASSERT_EQ(shBinaryCreate(bytes, 5, bin.out()), S_OK);
    Ref<IShBinaryText> text;
    ASSERT_EQ(bin->QueryInterface(IID_IShBinaryText, text.outVoid()), S_OK);
    Ref<IShString> s;
    ASSERT_EQ(text->GetText(s.out()), S_OK);
    EXPECT_EQ(textOf(s.p), u"hi");
    void* other = nullptr;
    EXPECT_EQ(bin->QueryInterface(IID_IShString, &other), E_NOINTERFACE);

    Ref<IShBinary> fromText;
    ASSERT_EQ(shBinaryFromText(u"hi", fromText.out()), S_OK);
    uint32_t n = 0;
    fromText->GetLength(&n);
    // Bytes made from plain text leave out the terminator, unlike GetBytes on a string object: 2
    // units give 4 bytes.
    EXPECT_EQ(n, 4u);
}

TEST(ComStringHolder, HelpersOnEmptyAndFullHolders)
{
    ComStringHolder empty, full, out;
    uint32_t n = 9;
    EXPECT_EQ(empty.comStrLength(&n), S_OK);
    // An empty holder reports length 0, where a string object without text reports 1.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(empty.comStrCharAt(0), 0);
    EXPECT_EQ(empty.GetText(), nullptr);
    ASSERT_EQ(out.Assign(u"keep"), S_OK);
    EXPECT_EQ(empty.comStrSubstring(0, 1, out), E_POINTER);
    // The failed substring left the target's earlier text alone.
    EXPECT_EQ(std::u16string(out.GetText()), u"keep");

    ASSERT_EQ(full.Assign(u"abcdcd"), S_OK);
    EXPECT_EQ(full.comStrCharAt(1), u'b');
    ASSERT_EQ(full.comStrSubstring(2, 2, out), S_OK);
    EXPECT_EQ(std::u16string(out.GetText()), u"cd");

    // comStrFind consumes the pattern's reference, also when it fails.
    IShString* pattern = nullptr;
    ASSERT_EQ(shStringCreate(u"cd", &pattern), S_OK);
    // Each search uses up one reference, so one is added before each call: 1, 2, 1, 2, 1. The
    // final release therefore reaches 0 and shows that the failing call consumed its reference as
    // well.
    pattern->AddRef();
    int32_t at = 0;
    EXPECT_EQ(full.comStrFind(3, pattern, &at), S_OK);
    EXPECT_EQ(at, 4);
    pattern->AddRef();
    EXPECT_EQ(empty.comStrFind(0, pattern, &at), E_POINTER);
    EXPECT_EQ(pattern->Release(), 0u);

    // Assigning null succeeds and leaves the holder empty.
    ASSERT_EQ(full.AssignCopy(nullptr), S_OK);
    EXPECT_EQ(full.Get(), nullptr);
}
