/*
 * Exercises string helpers that allocate from a memory context: appends that grow their buffer, a
 * reversible ASCII form of wide text, copies, code page conversions and the freeing of a linked
 * chain. The growing appends share a buffer pointer, a capacity and a length, all passed by
 * address because a call may change them together. The fixture gives each test its own context and
 * destroys it afterwards. The last test needs no context and checks global memory blocks that can
 * be traced back to their handle.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/global_memory.h"
#include "runtime/containers/chain_free.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"
#include "runtime/strings/global_block.h"
#include "runtime/strings/grow_buffer.h"
#include "runtime/strings/uplus.h"

namespace {

class ContextStringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use ctx without
        // checking it.
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override { memContextDestroy(ctx); }
    MemContext* ctx = nullptr;
};

}  // namespace

TEST_F(ContextStringsTest, GrowableBufferFigures)
{
    WCHAR* buffer = static_cast<WCHAR*>(memAlloc(ctx, 100 * sizeof(WCHAR), nullptr));
    const std::u16string start(90, u's');
    // 91 units are the 90 characters plus the terminator.
    std::memcpy(buffer, start.c_str(), 91 * sizeof(WCHAR));
    uint32_t capacity = 100, length = 90;
    // 90 + 10 characters and a terminator need 101 slots, one more than there are. The new
    // capacity is 100 + 10 + 512 = 622.
    EXPECT_EQ(osStrAppendGrowLen(ctx, nullptr, &buffer, &capacity, &length, u"0123456789"), 100);
    EXPECT_EQ(capacity, 622u);
    EXPECT_EQ(std::u16string(buffer), start + u"0123456789");
    WCHAR* end = osStrAppendGrowEnd(ctx, nullptr, &buffer, &capacity, &length, u"!");
    // This form returns the address of the new terminator. The length is now 101, and buffer is
    // read after the call, so a moved block would still compare correctly.
    EXPECT_EQ(end, buffer + 101);
    EXPECT_EQ(*end, 0);
    memFree(ctx, buffer);

    // Nine characters without a terminator: the append goes by the length alone. It needs 11
    // slots, so the capacity grows by 501, from 10 to 511.
    WCHAR* small = static_cast<WCHAR*>(memAlloc(ctx, 10 * sizeof(WCHAR), nullptr));
    uint32_t cap = 10, len = 9;
    for (uint32_t i = 0; i < 9; ++i)
        small[i] = u'a';
    EXPECT_EQ(osStrAppendCharGrow(ctx, nullptr, &small, &cap, &len, u'b'), 10);
    EXPECT_EQ(cap, 511u);
    EXPECT_EQ(std::u16string(small), u"aaaaaaaaab");

    // Appending the buffer's own text survives the buffer's move.
    WCHAR* own = nullptr;
    uint32_t ownCap = 0, ownLen = 0;
    ASSERT_NE(osStrAppendGrow(ctx, nullptr, &own, &ownCap, &ownLen, u"abc"), nullptr);
    EXPECT_EQ(ownCap, 515u);
    // Four slots hold just "abc" and its terminator. The block really has 515, so understating the
    // capacity does no harm.
    ownCap = 4;  // make the next append grow
    EXPECT_EQ(osStrAppendGrowLen(ctx, nullptr, &own, &ownCap, &ownLen, own), 6);
    EXPECT_EQ(std::u16string(own), u"abcabc");
}

TEST_F(ContextStringsTest, UPlusFormRoundTrips)
{
    // A character outside the code page becomes "U+" and four hex digits, and a literal "U+" is
    // doubled so that the way back can tell the two apart. U+00E9 has a code page byte and stays a
    // single character.
    char* ascii = osWcsToUPlus(ctx, u"\u3042U+x\u00e9", nullptr);
    ASSERT_NE(ascii, nullptr);
    EXPECT_STREQ(ascii, "U+3042U+U+x\xE9");
    WCHAR* back = osUPlusToWcs(ctx, ascii, nullptr);
    EXPECT_EQ(std::u16string(back), u"\u3042U+x\u00e9");
    // Lower case hex digits are accepted. "U+" without four hex digits after it, as in "U+12 " or
    // at the end, is kept as plain text.
    EXPECT_EQ(std::u16string(osUPlusToWcs(ctx, "U+00e9 U+12 U+", nullptr)), u"\u00e9 U+12 U+");
    EXPECT_EQ(osWcsToUPlus(ctx, nullptr, nullptr), nullptr);
    EXPECT_EQ(osUPlusToWcs(ctx, nullptr, nullptr), nullptr);
}

TEST_F(ContextStringsTest, CopiesAndCodePageConversions)
{
    MemSubPool* sub = memSubPoolCreate(ctx);
    WCHAR* copy = osStrDup(ctx, u"text", sub);
    EXPECT_EQ(std::u16string(copy), u"text");
    EXPECT_EQ(osStrDup(ctx, nullptr, sub), nullptr);
    // This copy takes no context, so the caller must release it with delete[].
    WCHAR* heap = osStrDupHeap(u"heap");
    EXPECT_EQ(std::u16string(heap), u"heap");
    delete[] heap;

    // U+3042 has no place in the code page and becomes a question mark.
    char* ansi = osStrDupToMbs(ctx, u"caf\u00e9 \u20ac \u3042", nullptr);
    ASSERT_NE(ansi, nullptr);
    EXPECT_STREQ(ansi, "caf\xE9 \x80 ?");  // the euro sign is 0x80 in 1252
    WCHAR* wide = osMbsToWcsDup(ctx, "caf\xE9 \x80", nullptr);
    EXPECT_EQ(std::u16string(wide), u"caf\u00e9 \u20ac");
    BSTR bstr = osMbsToBstr("caf\xE9");
    EXPECT_EQ(SysStringLen(bstr), 4u);
    EXPECT_EQ(std::u16string(bstr), u"caf\u00e9");
    SysFreeString(bstr);
    EXPECT_EQ(osMbsToBstr(nullptr), nullptr);
    memSubPoolDestroy(ctx, sub);
}

TEST_F(ContextStringsTest, ChainFreeFreesEveryNodeAndTheHolder)
{
    auto* holder = static_cast<OsChainHolder*>(memAlloc(ctx, sizeof(OsChainHolder), nullptr));
    holder->context = ctx;
    holder->owner = nullptr;
    holder->first = nullptr;
    for (int i = 0; i < 3; ++i) {
        // The first pointer of a node links to the next one. Each new node is put in front, so the
        // last one allocated is freed first if the chain is walked from its head.
        void** node = static_cast<void**>(memAlloc(ctx, 32, nullptr));
        *node = holder->first;
        holder->first = node;
    }
    // The holder itself is freed too and must not be touched afterwards. The test has no
    // expectations: it passes when both calls return.
    osChainFree(holder);
    osChainFree(nullptr);
}

TEST(GlobalBlock, CarriesItsOwnHandleAndTakesLargeSizes)
{
    const size_t size = 70000;  // more than 16 bits
    auto* block = static_cast<unsigned char*>(osGlobalAlloc(size));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[size - 1] = 2;
    HGLOBAL handle = osGlobalHandle(block);
    ASSERT_NE(handle, nullptr);
    // The allocation has room for the handle besides the caller's bytes. GlobalSize may report a
    // rounded-up size, hence "at least".
    EXPECT_GE(GlobalSize(handle), size + sizeof(HGLOBAL));
    auto* again = static_cast<unsigned char*>(osGlobalLock(handle));
    EXPECT_EQ(again, block);
    EXPECT_EQ(again[size - 1], 2);
    osGlobalFree(block);
}
