/*
 * Exercises the keyed collection through its named and numbered interfaces, then the interface
 * list, the enumerator and the sequence counter. Most tests put stack-allocated items into a
 * container, take them out again and compare reference counts, so a leaked or missing reference
 * shows up as a wrong number. An item starts at one reference, a container adds its own, and the
 * count must be back at one when the containers have let go. Items normally have to be declared
 * before the holders of the containers, because locals are destroyed in reverse order.
 */
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/com/interface_list.h"
#include "runtime/com/named_collection.h"
#include "runtime/com/sequence_counter.h"
#include "runtime/com/unk_enum.h"
#include "tests/runtime/com/com_ref.h"

namespace {

// An item that counts its references, so tests see what containers hold.
class Item final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        // Refusing all interfaces means a container can handle an item only through IUnknown
        // itself.
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, so items can live on the stack and their count stays readable
    // after a container lets go.
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

// Drains an enumerator, releasing what it hands out.
std::vector<IUnknown*> drain(IEnumUnknown* e)
{
    std::vector<IUnknown*> items;
    IUnknown* item = nullptr;
    ULONG fetched = 0;
    // Next passes a reference along with each item. It is given back at once, so the returned
    // pointers are good for comparing only while something else keeps the items alive.
    while (e->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        items.push_back(item);
        item->Release();
    }
    return items;
}

std::u16string textOf(IUnknown* string)
{
    const WCHAR* text = nullptr;
    // The cast does no interface query, so the caller must already know that the object is a
    // string, as with the keys from GetKeys.
    static_cast<IShString*>(string)->GetText(&text);
    return text;
}

Ref<IShString> name(const char16_t* text)
{
    Ref<IShString> s;
    // EXPECT is used since the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_EQ(shStringCreate(text, s.out()), S_OK);
    return s;
}

}  // namespace

TEST(NamedCollection, QueryInterfaceGivesEitherInterface)
{
    Ref<IShNamedItems> named;
    ASSERT_EQ(shCreateNamedCollection(named.out()), S_OK);
    Ref<IShNumberedItems> numbered;
    ASSERT_EQ(named->QueryInterface(IID_IShNumberedItems, numbered.outVoid()), S_OK);
    Ref<IShNamedItems> again;
    Ref<IUnknown> unknown;
    ASSERT_EQ(numbered->QueryInterface(IID_IShNamedItems, again.outVoid()), S_OK);
    ASSERT_EQ(numbered->QueryInterface(IID_IUnknown, unknown.outVoid()), S_OK);
    // Going to the other interface and back must end at the same pointer, and asking for IUnknown
    // must give one identity whichever interface is asked.
    EXPECT_EQ(again.p, named.p);
    EXPECT_EQ(unknown.p, static_cast<IUnknown*>(named.p));
    void* other = nullptr;
    EXPECT_EQ(named->QueryInterface(IID_IShInterfaceList, &other), E_NOINTERFACE);
}

TEST(NamedCollection, HundredAndOneEntriesGiveHundredAndTwentyOneBuckets)
{
    Item item;  // outlives the collection that holds it
    Ref<IShNumberedItems> c;
    ASSERT_EQ(shCreateNumberedCollection(c.out()), S_OK);
    // With 121 buckets, keys 121 and 0 both leave remainder 0, while 120 leaves 120 and finds its
    // bucket empty.
    ASSERT_EQ(c->AddByNumber(121, &item), S_OK);
    // Key 0 shares the bucket of 121: a non-empty bucket without a match.
    Ref<IEnumUnknown> none;
    ASSERT_EQ(c->GetAllByNumber(0, none.out()), S_OK);
    EXPECT_TRUE(drain(none.p).empty());
    Ref<IEnumUnknown> empty;
    // An empty bucket fails outright, whereas the shared bucket above gave S_OK with an enumerator
    // that yields nothing. Callers therefore have to handle both forms of "not found".
    EXPECT_EQ(c->GetAllByNumber(120, empty.out()), E_FAIL);
    IUnknown* got = nullptr;
    // The single lookup makes no such distinction: a non-empty bucket without the key is a failure
    // too.
    EXPECT_EQ(c->GetByNumber(0, &got), E_FAIL);
    EXPECT_EQ(c->GetByNumber(121, &got), S_OK);
    EXPECT_EQ(got, &item);
    got->Release();
}

TEST(NamedCollection, NamesAreCaseSensitiveUnlessOptionBitZero)
{
    Item a, b;
    for (uint32_t options : {0u, SH_COLLECTION_NOCASE}) {
        Ref<IShNamedItems> c;
        ASSERT_EQ(shCreateNamedCollectionEx(10, options, c.out()), S_OK);
        ASSERT_EQ(c->AddByName(name(u"abc").p, &a), S_OK);
        ASSERT_EQ(c->AddByName(name(u"ABC").p, &b), S_OK);
        IUnknown* got = nullptr;
        ASSERT_EQ(c->GetByText(u"ABC", &got), S_OK);
        // Without the option "ABC" matches only its own entry, b. With it both keys are equal, and
        // the entry added first, a, is found.
        EXPECT_EQ(got, options == 0 ? &b : &a) << options;
        got->Release();
        Ref<IEnumUnknown> all;
        ASSERT_EQ(c->GetAllByName(name(u"aBc").p, all.out()), options == 0 ? E_FAIL : S_OK);
        // After E_FAIL the holder is still null, so there is an enumerator to drain only in the
        // pass that ignores case.
        if (options != 0) {
            EXPECT_EQ(drain(all.p).size(), 2u);
        }
        EXPECT_EQ(c->HasOption(SH_COLLECTION_NOCASE), options != 0 ? S_OK : E_FAIL);
    }
    // Each pass destroyed its collection at the end of the loop body, so only the items' initial
    // references may remain.
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 1u);
}

TEST(NamedCollection, KeysRemovalCloneAndReferences)
{
    Item a, b, c;
    Ref<IShNamedItems> named;
    ASSERT_EQ(shCreateNamedCollection(named.out()), S_OK);
    Ref<IShNumberedItems> numbered;
    ASSERT_EQ(named->QueryInterface(IID_IShNumberedItems, numbered.outVoid()), S_OK);
    ASSERT_EQ(numbered->AddByNumber(42, &a), S_OK);
    ASSERT_EQ(named->AddByName(name(u"x").p, &b), S_OK);
    ASSERT_EQ(named->AddByName(name(u"x").p, &c), S_OK);
    // One reference is the item's own and one the collection's; the equal name did not replace b.
    EXPECT_EQ(c.refs, 2u);

    Ref<IEnumUnknown> keys;
    ASSERT_EQ(numbered->GetKeys(keys.out()), S_OK);
    std::vector<std::u16string> texts;
    IUnknown* key = nullptr;
    ULONG fetched = 0;
    while (keys->Next(1, &key, &fetched) == S_OK) {
        texts.push_back(textOf(key));
        key->Release();
    }
    // Sorting keeps the test independent of bucket order. The number 42 comes back as text, and a
    // name used twice is listed twice.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"42", u"x", u"x"}));

    Ref<IShNamedItems> clone;
    ASSERT_EQ(named->Clone(clone.out()), S_OK);
    // The clone shares the items instead of copying them and takes its own references: the item's
    // own, the original's and the clone's make three.
    EXPECT_EQ(c.refs, 3u);
    IUnknown* got = nullptr;
    ASSERT_EQ(clone->GetByName(name(u"x").p, &got), S_OK);
    EXPECT_EQ(got, &b);  // the earliest added wins
    got->Release();

    // Removal has to match the item as well as the key. Key 42 holds a, so asking for b fails and
    // leaves the entry for the next call.
    EXPECT_EQ(numbered->RemoveByNumber(42, &b), E_FAIL);
    EXPECT_EQ(numbered->RemoveByNumber(42, &a), S_OK);
    EXPECT_EQ(named->RemoveAllByName(name(u"x").p), S_OK);
    EXPECT_EQ(named->RemoveAllByName(name(u"x").p), E_FAIL);
    int32_t empty = 0;
    named->IsEmpty(&empty);
    EXPECT_EQ(empty, 1);
    // The clone still held all three items after the original was emptied. It is released by hand
    // so the counts can be checked, and the pointer is cleared so the holder does not release it
    // again.
    clone->Release();
    clone.p = nullptr;
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 1u);
    EXPECT_EQ(c.refs, 1u);
}

TEST(NamedCollection, ZeroSizeStillWorks)
{
    Ref<IShNumberedItems> c;
    ASSERT_EQ(shCreateNumberedCollectionSized(0, c.out()), S_OK);
    Item item;
    EXPECT_EQ(c->AddByNumber(7, &item), S_OK);
    // The item is declared after the collection and so dies first; emptying the collection here
    // keeps it from releasing a dead item.
    EXPECT_EQ(c->RemoveAll(), S_OK);
    EXPECT_EQ(item.refs, 1u);
}

TEST(InterfaceList, OrderRemovalAndTaking)
{
    Item a, b, c, d;
    Ref<IShInterfaceList> list;
    ASSERT_EQ(shCreateInterfaceList(list.out()), S_OK);
    EXPECT_EQ(list->Remove(&a), S_OK);  // an empty list answers success
    ASSERT_EQ(list->AddTail(&b), S_OK);
    ASSERT_EQ(list->AddHead(&a), S_OK);
    ASSERT_EQ(list->AddTail(&c), S_OK);
    // Once the list has entries, removing an unknown item is a failure, unlike on the empty list
    // above.
    EXPECT_EQ(list->Remove(&d), E_FAIL);
    EXPECT_EQ(list->Contains(&d), E_FAIL);

    IUnknown* taken = nullptr;
    // The list is a, b, c. Taking the neighbour after a unlinks b and passes the list's reference
    // on without adding one.
    ASSERT_EQ(list->TakeNext(&a, &taken), S_OK);
    EXPECT_EQ(taken, &b);
    EXPECT_EQ(b.refs, 2u);  // the caller now holds the list's reference
    taken->Release();
    // c is now the tail and a the head, so neither has a neighbour on that side; taking does not
    // wrap around.
    EXPECT_EQ(list->TakeNext(&c, &taken), E_FAIL);
    EXPECT_EQ(list->TakePrevious(&a, &taken), E_FAIL);

    ASSERT_EQ(list->InsertBefore(&c, &d), S_OK);
    // b has left the list and can no longer serve as an anchor.
    EXPECT_EQ(list->InsertAfter(&b, &d), E_FAIL);
    {
        // The inner block ends the enumerator, and any references it holds, before the counts are
        // checked below.
        Ref<IEnumUnknown> e;
        ASSERT_EQ(list->Enumerate(e.out()), S_OK);
        EXPECT_EQ(drain(e.p), (std::vector<IUnknown*>{&a, &d, &c}));
    }

    Ref<IShInterfaceList> clone;
    ASSERT_EQ(list->Clone(clone.out()), S_OK);
    ASSERT_EQ(list->RemoveTail(&taken), S_OK);
    EXPECT_EQ(taken, &c);
    taken->Release();
    ASSERT_EQ(list->RemoveAll(), S_OK);
    EXPECT_EQ(list->RemoveHead(&taken), E_FAIL);
    uint32_t n = 0;
    clone->GetCount(&n);
    // The clone has its own entries, so emptying the original leaves its three, a, d and c, in
    // place.
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(a.refs, 2u);  // the clone's reference
    void* other = nullptr;
    EXPECT_EQ(list->QueryInterface(IID_IShNamedItems, &other), E_NOINTERFACE);
}

TEST(UnkEnum, NextSkipResetClone)
{
    Item a, b, c;
    IUnknown* items[] = {&a, &b, &c};
    Ref<IEnumUnknown> past;
    // A start position beyond the end is accepted. Next then answers S_FALSE and leaves the
    // fetched count unwritten, which the preset 99 shows.
    ASSERT_EQ(shCreateUnkEnum(items, 3, 5, past.out()), S_OK);
    IUnknown* out[3] = {};
    ULONG fetched = 99;
    EXPECT_EQ(past->Next(1, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 99u);

    Ref<IEnumUnknown> e;
    ASSERT_EQ(shCreateUnkEnum(items, 3, 1, e.out()), S_OK);
    // Both enumerators hold every item, even a, which lies before the start position 1 of this
    // one: 1 + 2 = 3.
    EXPECT_EQ(a.refs, 3u);
    // Without a count the caller could not tell how many of the two slots were filled, so the
    // request is refused.
    EXPECT_EQ(e->Next(2, out, nullptr), E_INVALIDARG);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_INVALIDARG);
    Ref<IEnumUnknown> clone;
    ASSERT_EQ(e->Clone(clone.out()), S_OK);
    // A partly filled batch still answers S_OK: three asked from position 1 of three items give b
    // and c. Callers must read the count and release only that many.
    ASSERT_EQ(e->Next(3, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(out[0], &b);
    out[0]->Release();
    out[1]->Release();
    // The clone was made before the fetch above and so still stands at position 1. The first skip
    // reaches 2; the second reaches the end at 3 and answers S_FALSE.
    EXPECT_EQ(clone->Skip(1), S_OK);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    // Reset goes back to position 0, not to the start position given at creation, so all three
    // items come out.
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(drain(clone.p).size(), 3u);
    void* other = nullptr;
    EXPECT_EQ(e->QueryInterface(IID_IShInterfaceList, &other), E_NOINTERFACE);
    ASSERT_EQ(e->QueryInterface(IID_IEnumUnknown, &other), S_OK);
    static_cast<IEnumUnknown*>(other)->Release();
}

TEST(SequenceCounter, CountsUpOnceForEveryCallAcrossThreads)
{
    // CTest runs each test in its own process: this is the first call.
    const uint32_t first = shNextSequenceNumber();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(shNextSequenceNumber(), first + 1);
    std::vector<std::thread> threads;
    std::atomic<uint64_t> sum{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                sum += shNextSequenceNumber();
        });
    for (auto& t : threads)
        t.join();
    // The two calls above used 1 and 2, so the threads share 3 to 4002, whose sum is 4005 * 4000 /
    // 2 = 8010000. A repeated or skipped number would normally change it.
    const uint64_t lo = first + 2, hi = first + 2 + 4000 - 1;
    EXPECT_EQ(sum.load(), (lo + hi) * 4000 / 2);
    EXPECT_EQ(shNextSequenceNumber(), first + 4002);
}
