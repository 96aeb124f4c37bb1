/*
 * Checks a growable binary blob, written in big-endian order, and the iterators that read it back.
 * A new blob starts with a ten-byte header and values are appended without type marks, so a reader
 * must ask for the same types in the same order. Reads are checked against the blob's size, and a
 * failed read leaves the position where it was. Blobs and iterators are reference counted, and
 * both can also work directly on the caller's memory, then without a header.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/memory/mem_context.h"
#include "runtime/values/data_blob.h"
#include "runtime/values/data_iter.h"
#include "tests/runtime/com/com_ref.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes out, because the pointer from data() is good only until the buffer moves or the
// blob is released.
Bytes bytesOf(shmi_DataBlob* blob)
{
    const uint8_t* p = blob->data();
    return Bytes(p, p + blob->GetSize());
}

// The bytes a value appends to a new blob.
template <typename Append>
Bytes appended(Append append)
{
    // Starts from a new blob each time and cuts off the header, so the expected bytes in the tests
    // are those of the value alone.
    Ref<shmi_DataBlob> blob{shmi_CreateDataBlob()};
    append(blob.p);
    const Bytes all = bytesOf(blob.p);
    return Bytes(all.begin() + SHMI_HEADER_SIZE, all.end());
}

// A blob loaded from raw bytes by a block write, and its data iterator.
struct LoadedBlob {
    Ref<shmi_DataBlob> blob{shmi_CreateDataBlob()};
    Ref<shmi_DataIter> iter{nullptr};
    explicit LoadedBlob(const Bytes& bytes)
    {
        // The block write starts at offset 0 and replaces the new blob's header, which is why
        // callers pass header() + body. GetBlockPointer makes room for the bytes, but only Advance
        // counts them into the size.
        blob->DoingBlockWrite();
        std::memcpy(
            blob->GetBlockPointer(static_cast<uint32_t>(bytes.size())), bytes.data(), bytes.size());
        blob->Advance(static_cast<uint32_t>(bytes.size()));
        // Made last, when the bytes are in place. The iterator starts behind the header.
        iter.p = blob->GetDataIterator();
    }
};

// The last header byte is a flag: with 0, reading characters or strings fails with SHMI_E_NOCHARS.
Bytes header(uint8_t flags = 1) { return {0x00, 0x0A, 'M', 'I', 'B', 'L', 'O', 'B', 0x00, flags}; }

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(DataBlob, NewBlobIsTheHeader)
{
    Ref<shmi_DataBlob> blob{shmi_CreateDataBlob()};
    ASSERT_NE(blob.p, nullptr);
    EXPECT_EQ(shmi_DataBlob_GetSize(blob.p), 10u);
    EXPECT_EQ(bytesOf(blob.p), header());
    // Starts non-null, so the check below proves that a refused query clears the pointer.
    void* out = &blob;
    EXPECT_EQ(blob->QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(DataBlob, ValuesAreStoredBigEndian)
{
    ShDecimal d{};
    // The value 1.5, stored as magnitude 15 with scale 1.
    d.magnitude[0] = 15;
    d.scale = 1;
    ShDateTime t{};
    dtSet(&t, 2004, 3, 1, 14, 5, 7, 250000);
    // A ShBlob is a four-byte length followed directly by its bytes.
    uint8_t blobBytes[4 + 3];
    auto* sb = reinterpret_cast<ShBlob*>(blobBytes);
    sb->length = 3;
    std::memcpy(shBlobBytes(sb), "xyz", 3);

    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addShort(b, 0x1234); }), (Bytes{0x12, 0x34}));
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addLong(b, 1); }), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addDouble(b, 1.0); }),
        (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addFloat(b, -2.0f); }), (Bytes{0xC0, 0, 0, 0}));
    // The count comes first and includes the terminator, so "ab" is stored as 3 and then three
    // big-endian units.
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addString(b, u"ab"); }),
        (Bytes{0, 0, 0, 3, 0, 0x61, 0, 0x62, 0, 0}));
    // A null string is the count -1 with nothing after it, which keeps it apart from an empty
    // string.
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addString(b, nullptr); }),
        (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // The decimal is written as swapped 16-bit words. Flags and scale share the last word, so the
    // scale, 1, comes before the flags, 0.
    EXPECT_EQ(appended([&](auto b) { shmi_DataBlob_addDecimal(b, &d); }),
        (Bytes{0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00}));
    // 250000 microseconds are 0x0003D090, the year is counted from 1900 (104 = 0x68), and the
    // month from zero, so March is 2. Day, hour, minute and second follow as single bytes.
    EXPECT_EQ(appended([&](auto b) { shmi_DataBlob_addDateTime(b, &t); }),
        (Bytes{0x00, 0x03, 0xD0, 0x90, 0x00, 0x68, 2, 1, 14, 5, 7}));
    EXPECT_EQ(appended([&](auto b) { shmi_DataBlob_addShBlob(b, sb); }),
        (Bytes{0, 0, 0, 3, 'x', 'y', 'z'}));
    // Any nonzero value is stored as 1.
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addBool(b, 7); }), (Bytes{1}));
    EXPECT_EQ(appended([](auto b) { shmi_DataBlob_addChar(b, u'\u20AC'); }), (Bytes{0x20, 0xAC}));
}

TEST(DataBlob, ReadsBackEveryType)
{
    MemContext* ctx = memContextCreate(0);
    ASSERT_NE(ctx, nullptr);
    Ref<shmi_DataBlob> blob{shmi_CreateDataBlob()};
    ShDecimal d{};
    d.magnitude[0] = 15;
    // Fills a high magnitude word as well, so that a reader which restores only the low part would
    // be noticed.
    d.magnitude[6] = 0xABCD;
    d.flags = SHDEC_NEGATIVE;
    d.scale = 30;
    ShDateTime t{};
    // A year before 1900 gives a negative stored year, here -50.
    dtSet(&t, 1850, 12, 31, 23, 59, 58, 999999);
    uint8_t raw[4 + 2];
    auto* sb = reinterpret_cast<ShBlob*>(raw);
    sb->length = 2;
    shBlobBytes(sb)[0] = 0xFE;
    shBlobBytes(sb)[1] = 0x01;
    shmi_DataBlob_addByte(blob.p, 0xFE);
    shmi_DataBlob_addBool(blob.p, 1);
    shmi_DataBlob_addShort(blob.p, -2);
    shmi_DataBlob_addUShort(blob.p, 0xFFFE);
    shmi_DataBlob_addChar(blob.p, u'z');
    shmi_DataBlob_addLong(blob.p, -70000);
    shmi_DataBlob_addULong(blob.p, 4000000000u);
    shmi_DataBlob_addFloat(blob.p, 1.5f);
    shmi_DataBlob_addDouble(blob.p, -0.1);
    shmi_DataBlob_addString(blob.p, u"h\u00e9llo");
    shmi_DataBlob_addString(blob.p, nullptr);
    shmi_DataBlob_addDecimal(blob.p, &d);
    shmi_DataBlob_addDateTime(blob.p, &t);
    shmi_DataBlob_addShBlob(blob.p, sb);
    shmi_DataBlob_addString(blob.p, u"ctx");

    // From here on the reads must follow the order of the appends above.
    Ref<shmi_DataIter> it{shmi_DataBlob_GetDataIterator(blob.p)};
    EXPECT_EQ(shmi_DataIter_GetCurrentPosition(it.p), 10u);
    uint8_t u8 = 0;
    BOOL flag = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    WCHAR ch = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double x = 0;
    WCHAR* s = nullptr;
    ShDecimal d2{};
    ShDateTime t2{};
    ShBlob* sb2 = nullptr;
    EXPECT_EQ(shmi_DataIter_GetByte(it.p, &u8), S_OK);
    EXPECT_EQ(u8, 0xFE);
    EXPECT_EQ(shmi_DataIter_GetBool(it.p, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(shmi_DataIter_GetShort(it.p, &i16), S_OK);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(shmi_DataIter_GetUShort(it.p, &u16), S_OK);
    EXPECT_EQ(u16, 0xFFFE);
    EXPECT_EQ(shmi_DataIter_GetChar(it.p, &ch), S_OK);
    EXPECT_EQ(ch, u'z');
    EXPECT_EQ(shmi_DataIter_GetLong(it.p, &i32), S_OK);
    EXPECT_EQ(i32, -70000);
    EXPECT_EQ(shmi_DataIter_GetULong(it.p, &u32), S_OK);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(shmi_DataIter_GetFloat(it.p, &f), S_OK);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(shmi_DataIter_GetDouble(it.p, &x), S_OK);
    EXPECT_EQ(x, -0.1);
    // Without a context the string comes from operator new, and the caller releases it with
    // operator delete.
    ASSERT_EQ(shmi_DataIter_GetString(it.p, nullptr, nullptr, &s), S_OK);
    EXPECT_EQ(std::u16string(s), u"h\u00e9llo");
    ::operator delete(s);
    // A stored null string is a success that yields a null pointer, not an error.
    EXPECT_EQ(shmi_DataIter_GetString(it.p, nullptr, nullptr, &s), S_OK);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(shmi_DataIter_GetDecimal(it.p, &d2), S_OK);
    EXPECT_EQ(std::memcmp(&d, &d2, sizeof d), 0);
    EXPECT_EQ(shmi_DataIter_GetDateTime(it.p, &t2), S_OK);
    // The fields take 4 + 2 + 5 = 11 bytes. Padding behind them is not part of the value and is
    // left out.
    EXPECT_EQ(std::memcmp(&t, &t2, 11), 0);
    ASSERT_EQ(shmi_DataIter_GetShBlob(it.p, ctx, nullptr, &sb2), S_OK);
    EXPECT_EQ(sb2->length, 2u);
    EXPECT_EQ(shBlobBytes(sb2)[0], 0xFE);
    EXPECT_EQ(shBlobBytes(sb2)[1], 0x01);
    // With a context the string belongs to that context, so there is no delete here. It must not
    // be used after memContextDestroy.
    ASSERT_EQ(shmi_DataIter_GetString(it.p, ctx, nullptr, &s), S_OK);
    EXPECT_EQ(std::u16string(s), u"ctx");
    // The reads have used up exactly the bytes written, so even one more byte is refused.
    EXPECT_EQ(shmi_DataIter_GetByte(it.p, &u8), SHMI_E_PASTEND);
    memContextDestroy(ctx);
}

TEST(DataBlob, GrowsInStepsAndNeverShrinks)
{
    Ref<shmi_DataBlob> blob{shmi_CreateDataBlob()};
    const uint8_t* first = blob->data();
    // Reserve adds the bytes to the current size, which already counts the header: 10 + 4086 =
    // 4096. The unchanged address shows that the buffer did not have to move.
    ASSERT_EQ(blob->Reserve(4096 - 10), S_OK);  // ends exactly at the capacity
    EXPECT_EQ(blob->data(), first);
    EXPECT_EQ(blob->GetSize(), 4096u);
    std::vector<uint8_t> big(5000, 0x5A);
    blob->Reset();
    blob->addBytes(big.data(), 5000);
    // Reset goes back to the bare header, so the size is 10 + 5000.
    EXPECT_EQ(blob->GetSize(), 5010u);
    EXPECT_EQ(blob->data()[5009], 0x5A);
    // A smaller size is accepted but changes nothing.
    ASSERT_EQ(shmi_DataBlob_SetSize(blob.p, 20), S_OK);
    EXPECT_EQ(blob->GetSize(), 5010u);
    // 5010 + 4294967295 would wrap to 5009 in 32 bits and look as if it fitted. It has to be
    // refused with the blob unchanged.
    EXPECT_EQ(shmi_DataBlob_Reserve(blob.p, UINT32_MAX), E_OUTOFMEMORY);
    EXPECT_EQ(blob->GetSize(), 5010u);
}

TEST(DataBlob, ReadsPastTheEndFailAndKeepThePosition)
{
    LoadedBlob b(header() + Bytes{0x00, 0x01});
    int32_t i32 = 5;
    // Two bytes remain and a long needs four. Neither the output variable nor the position
    // changes.
    EXPECT_EQ(shmi_DataIter_GetLong(b.iter.p, &i32), SHMI_E_PASTEND);
    EXPECT_EQ(i32, 5);
    EXPECT_EQ(shmi_DataIter_GetCurrentPosition(b.iter.p), 10u);
    // The size is 12, so a move may go to 11 at most. Standing at the end is refused, though a
    // read can finish there.
    EXPECT_EQ(shmi_DataIter_MoveTo(b.iter.p, 12), SHMI_E_PASTEND);
    EXPECT_EQ(shmi_DataIter_Advance(b.iter.p, 2), SHMI_E_PASTEND);
    EXPECT_EQ(shmi_DataIter_Advance(b.iter.p, 1), S_OK);
    // A negative step is allowed, but 11 - 20 would fall before the start.
    EXPECT_EQ(shmi_DataIter_Advance(b.iter.p, -20), SHMI_E_PASTEND);
    EXPECT_EQ(shmi_DataIter_GetCurrentPosition(b.iter.p), 11u);
    EXPECT_EQ(shmi_DataIter_Reset(b.iter.p), S_OK);
    EXPECT_EQ(shmi_DataIter_GetCurrentPosition(b.iter.p), 10u);

    // A header-only blob: the data iterator stands at 10, the raw one at 0.
    Ref<shmi_DataBlob> empty{shmi_CreateDataBlob()};
    Ref<shmi_DataIter> data{empty->GetDataIterator()};
    uint8_t u8 = 0;
    EXPECT_EQ(data->GetCurrentPosition(), 10u);
    EXPECT_EQ(data->GetByte(&u8), SHMI_E_PASTEND);
    Ref<shmi_BlobIter> raw{shmi_DataBlob_GetBlobIterator(empty.p)};
    EXPECT_EQ(raw->GetCurrentPosition(), 0u);
    // The raw iterator exposes the header too. This is its second byte.
    EXPECT_EQ(raw->GetBlockPointer()[1], 0x0A);
}

TEST(DataBlob, CharacterFlagAndBoolBytes)
{
    // Offsets: the count 2 at 10, "A" at 14, the terminator at 16 and a lone byte 2 at 18.
    LoadedBlob b(header(0) + Bytes{0, 0, 0, 2, 0, 0x41, 0, 0, 2});
    WCHAR ch = 0;
    // Points at something, so that the check for null below shows the failed read cleared it.
    WCHAR* s = reinterpret_cast<WCHAR*>(&ch);
    EXPECT_EQ(shmi_DataIter_GetChar(b.iter.p, &ch), SHMI_E_NOCHARS);
    EXPECT_EQ(shmi_DataIter_GetString(b.iter.p, nullptr, nullptr, &s), SHMI_E_NOCHARS);
    EXPECT_EQ(s, nullptr);
    int32_t count = 0;
    // Both refused reads consumed nothing, so the count is still next.
    EXPECT_EQ(shmi_DataIter_GetLong(b.iter.p, &count), S_OK);
    EXPECT_EQ(count, 2);
    shmi_DataIter_MoveTo(b.iter.p, 18);
    BOOL flag = 1;
    EXPECT_EQ(shmi_DataIter_GetBool(b.iter.p, &flag), S_OK);
    EXPECT_EQ(flag, 0);  // 2 is not true
}

TEST(DataBlob, MalformedStringsAreRefused)
{
    const struct {
        Bytes body;
        HRESULT result;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFE}, SHMI_E_BADDATA},                 // count -2
        {{0x80, 0x00, 0x00, 0x01, 0, 0x41}, SHMI_E_BADDATA},        // a large negative count
        {{0, 0, 0, 0}, SHMI_E_BADDATA},                             // no room for the terminator
        {{0x7F, 0xFF, 0xFF, 0xFF, 0, 0x41, 0, 0}, SHMI_E_PASTEND},  // 2 x count beyond 32 bits
        {{0, 0, 0, 3, 0, 0x41, 0, 0x42}, SHMI_E_PASTEND},           // shorter than its count
        {{0, 0, 0, 2, 0, 0x41, 0, 0x42}, SHMI_E_BADDATA},           // no terminator
        {{0, 0, 0}, SHMI_E_PASTEND},                                // a cut count
    };
    for (const auto& c : cases) {
        // Each case gets its own blob, so a position left wrong by one cannot affect the next.
        LoadedBlob b(header() + c.body);
        WCHAR dummy = 0;
        WCHAR* s = &dummy;
        EXPECT_EQ(shmi_DataIter_GetString(b.iter.p, nullptr, nullptr, &s), c.result)
            << c.body.size();
        EXPECT_EQ(s, nullptr);
        // The position returns to the count even where the count itself was read before the
        // failure.
        EXPECT_EQ(shmi_DataIter_GetCurrentPosition(b.iter.p), 10u);
    }
    MemContext* ctx = memContextCreate(0);
    // The length claims 9 bytes but only 2 follow.
    LoadedBlob cut(header() + Bytes{0, 0, 0, 9, 1, 2});
    ShBlob* sb = nullptr;
    EXPECT_EQ(shmi_DataIter_GetShBlob(cut.iter.p, ctx, nullptr, &sb), SHMI_E_PASTEND);
    EXPECT_EQ(sb, nullptr);
    EXPECT_EQ(shmi_DataIter_GetCurrentPosition(cut.iter.p), 10u);
    uint8_t* bytes = nullptr;
    // Six bytes remain, the length field included, since the failed blob read did not move.
    // GetBytes delivers them as they are, without changing their order.
    EXPECT_EQ(cut.iter->GetBytes(ctx, nullptr, &bytes, 7), SHMI_E_PASTEND);
    ASSERT_EQ(cut.iter->GetBytes(ctx, nullptr, &bytes, 6), S_OK);
    EXPECT_EQ(bytes[3], 9);
    memContextDestroy(ctx);
}

TEST(DataBlob, IteratorStaysValidWhileTheBlobGrowsAndAfterItsRelease)
{
    // Plain pointers are used instead of Ref because the order of the releases is what is being
    // tested.
    shmi_DataBlob* blob = shmi_CreateDataBlob();
    shmi_DataBlob_addLong(blob, 42);
    shmi_DataIter* it = shmi_DataBlob_GetDataIterator(blob);
    for (int i = 0; i < 10000; ++i)  // moves the buffer several times
        shmi_DataBlob_addLong(blob, i);
    // The iterator holds the blob alive, so it can go on reading after the caller's reference is
    // gone.
    shmi_DataBlob_Release(blob);
    int32_t v = 0;
    EXPECT_EQ(shmi_DataIter_GetLong(it, &v), S_OK);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(shmi_DataIter_GetLong(it, &v), S_OK);  // appended after the iterator was made
    EXPECT_EQ(v, 0);
    // One long before the loop and 10000 in it, four bytes each, behind the header.
    EXPECT_EQ(shmi_DataIter_GetSize(it), 10u + 4 * 10001);
    shmi_DataIter_Release(it);
}

TEST(DataBlob, WritesAndReadsTheCallersMemoryWithoutAHeader)
{
    // The writer fills the caller's bytes and never grows past them.
    uint8_t memory[12] = {};
    // The writer is told of 11 of the 12 bytes. The last one must stay zero, which the comparison
    // below checks.
    Ref<shmi_DataBlob> writer{shmi_DataBlob::createOver(memory, 11)};
    ASSERT_NE(writer.p, nullptr);
    // Takes 4 + 3 * 2 = 10 bytes, leaving one.
    writer->addString(u"Hi");
    EXPECT_EQ(shmi_DataBlob::StringBytes(u"Hi"), writer->GetSize());
    EXPECT_EQ(shmi_DataBlob::StringBytes(nullptr), 4u);
    writer->addLong(7);  // does not fit: nothing written
    // The refused long did not use up the last byte, so a smaller value still fits.
    writer->addByte(9);
    EXPECT_EQ(writer->GetSize(), 11u);
    EXPECT_EQ(writer->Reserve(1), E_OUTOFMEMORY);
    EXPECT_EQ(Bytes(memory, memory + 12), (Bytes{0, 0, 0, 3, 0, 'H', 0, 'i', 0, 0, 9, 0}));
    Ref<shmi_DataIter> own{writer->GetDataIterator()};
    EXPECT_EQ(own->GetCurrentPosition(), 0u);

    // The reader takes the caller's bytes as they are: values from the
    // first byte, every read bounded by the size given.
    Ref<shmi_DataIter> reader{shmi_DataIter::createOver(memory, 11)};
    ASSERT_NE(reader.p, nullptr);
    WCHAR* text = nullptr;
    ASSERT_EQ(reader->GetString(nullptr, nullptr, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Hi");
    ::operator delete(text);
    int16_t i16 = 0;
    // One byte is left. The failed short does not consume it, and the byte read after it gets the
    // 9.
    EXPECT_EQ(reader->GetShort(&i16), SHMI_E_PASTEND);
    uint8_t u8 = 0;
    EXPECT_EQ(reader->GetByte(&u8), S_OK);
    EXPECT_EQ(u8, 9);
    EXPECT_EQ(reader->GetByte(&u8), SHMI_E_PASTEND);
    // Without a header, Reset goes to 0 and not to 10.
    EXPECT_EQ(reader->Reset(), S_OK);
    EXPECT_EQ(reader->GetCurrentPosition(), 0u);
    EXPECT_EQ(reader->GetSize(), 11u);
}

TEST(DataBlob, RandomBytesNeverCrashTheReader)
{
    MemContext* ctx = memContextCreate(0);
    // The fixed seed repeats the same bytes and reads on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Bytes body(rng() % 64);
        // About a quarter of the bytes are forced to 0xFF to make negative and very large counts
        // frequent.
        for (auto& byte : body)
            byte = static_cast<uint8_t>(rng() % 4 == 0 ? 0xFF : rng());
        LoadedBlob b(header() + body);
        for (int read = 0; read < 20; ++read) {
            WCHAR* s = nullptr;
            ShBlob* sb = nullptr;
            ShDecimal d{};
            ShDateTime t{};
            double x = 0;
            switch (rng() % 5) {
            case 0:
                // Success can also mean a null string, which operator delete accepts.
                if (SUCCEEDED(b.iter->GetString(nullptr, nullptr, &s)))
                    ::operator delete(s);
                break;
            case 1:
                // Blobs read here belong to ctx and are left until it is destroyed.
                b.iter->GetShBlob(ctx, nullptr, &sb);
                break;
            case 2:
                b.iter->GetDecimal(&d);
                break;
            case 3:
                b.iter->GetDateTime(&t);
                break;
            default:
                b.iter->GetDouble(&x);
                break;
            }
            // Equality is allowed because a read may end exactly at the last byte.
            ASSERT_LE(b.iter->GetCurrentPosition(), b.iter->GetSize());
        }
    }
    memContextDestroy(ctx);
}
