// Containers and the string builder against the standard library, in the
// same run: the string builder against std::u16string::append, the hash
// table against std::unordered_map, the list sort against std::sort.

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/containers/sh_hash_table.h"
#include "runtime/containers/sort.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/str_buf.h"

namespace {

// Neighbouring benchmarks repeat one workload over one input, first with the runtime's own
// container and then with the standard one, so their figures can be read in pairs. The inputs come
// from function-local statics, filled on first use from fixed seeds and alive until the program
// ends. That lifetime matters, because the hash table entries and the sort items are pointers into
// them.
constexpr int kChars = 10'000'000;
constexpr int kPieces = 1'000'000;
constexpr int kKeys = 1'000'000;
constexpr int kSortItems = 1'000'000;

const std::u16string& piece()
{
    static const std::u16string text =
        u"<td class=\"cell\">value of the cell</td>";  // 40 characters
    return text;
}

void StrBufChars(benchmark::State& state)
{
    for (auto _ : state) {
        // The buffer starts empty with no size reserved, so its growth is part of the measured
        // time; the string side reserves nothing either.
        ShStrBuf b{};
        // The low four bits of i choose the letter, so the text runs from a to p and starts over:
        // i = 15 gives p, i = 16 gives a.
        for (int i = 0; i < kChars; ++i)
            shStrBufAppendChar(&b, static_cast<WCHAR>(u'a' + (i & 15)));
        benchmark::DoNotOptimize(b.buffer);
        shStrBufFree(&b);
    }
}

void U16StringChars(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < kChars; ++i)
            s.append(1, static_cast<char16_t>(u'a' + (i & 15)));
        benchmark::DoNotOptimize(s.data());
    }
}

void StrBufPieces(benchmark::State& state)
{
    const std::u16string& text = piece();
    for (auto _ : state) {
        ShStrBuf b{};
        for (int i = 0; i < kPieces; ++i)
            shStrBufAppendN(&b, text.data(), static_cast<uint32_t>(text.size()));
        benchmark::DoNotOptimize(b.buffer);
        shStrBufFree(&b);
    }
}

void U16StringPieces(benchmark::State& state)
{
    const std::u16string& text = piece();
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < kPieces; ++i)
            s.append(text.data(), text.size());
        benchmark::DoNotOptimize(s.data());
    }
}

// 12-character keys of letters and digits, the same for both tables.
const std::vector<std::u16string>& keys()
{
    static const std::vector<std::u16string> all = [] {
        // 26 + 26 + 10 letters and digits and the underscore make 63 characters. The modulus 63
        // below therefore leaves out the terminating zero, which would cut a key short when it is
        // passed as c_str().
        static const char16_t alphabet[] =
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
        std::mt19937 random(42);
        std::vector<std::u16string> v(kKeys);
        for (auto& k : v) {
            k.resize(12);
            for (auto& c : k)
                c = alphabet[random() % 63];
        }
        return v;
    }();
    return all;
}

// The key is borrowed from the strings in keys().
struct Entry {
    const WCHAR* key;
    int value;
};

void* keyOfEntry(void* data, void*) { return const_cast<WCHAR*>(static_cast<Entry*>(data)->key); }

void HashTableInsertFind(benchmark::State& state)
{
    const auto& all = keys();
    // Sized once before any table exists: the tables receive the addresses of these elements, so
    // the vector must not grow while one is in use.
    std::vector<Entry> entries(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        entries[i] = {all[i].c_str(), static_cast<int>(i)};
    // One context serves every run, as a report's context outlives its
    // tables and as the map's allocator keeps its memory between runs.
    static MemContext* const ctx = memContextCreate(0);
    for (auto _ : state) {
        ShHashTable* table = shHashCreate(kKeys, keyOfEntry, 0, 0, ctx, nullptr);
        for (auto& e : entries)
            shHashInsert(table, &e);
        long sum = 0;
        // All of these keys were inserted just above, so the result is used without a null test.
        for (auto& k : all)
            sum += static_cast<Entry*>(shHashFind(table, k.c_str()))->value;
        benchmark::DoNotOptimize(sum);
        shHashFree(table);
    }
}

void UnorderedMapInsertFind(benchmark::State& state)
{
    const auto& all = keys();
    for (auto _ : state) {
        // The map copies the key strings into its nodes inside the timed loop, while the other
        // side inserts pointers to ready entries.
        std::unordered_map<std::u16string, int> map;
        map.reserve(kKeys);
        for (size_t i = 0; i < all.size(); ++i)
            map.emplace(all[i], static_cast<int>(i));
        long sum = 0;
        for (auto& k : all)
            sum += map.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
}

std::vector<int>& sortValues()
{
    static std::vector<int> values = [] {
        std::mt19937 random(7);
        std::vector<int> v(kSortItems);
        for (auto& x : v)
            x = static_cast<int>(random());
        return v;
    }();
    return values;
}

int compareInts(void* a, void* b)
{
    const int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    // Gives -1, 0 or 1: for 3 and 7 it is 0 - 1 = -1. A plain x - y could overflow, as the values
    // span the whole int range.
    return (x > y) - (x < y);
}

std::vector<void*> unsortedPointers()
{
    std::vector<void*> items;
    items.reserve(kSortItems);
    for (int& v : sortValues())
        items.push_back(&v);
    return items;
}

void HeapSortPtrs(benchmark::State& state)
{
    for (auto _ : state) {
        // Sorting reorders the pointers in place, so each run needs a new unsorted list, made
        // while the clock stands still.
        state.PauseTiming();
        std::vector<void*> items = unsortedPointers();
        state.ResumeTiming();
        shSortPtrs(items.data(), kSortItems, compareInts);
        benchmark::DoNotOptimize(items.data());
    }
}

void StdSortPtrs(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<void*> items = unsortedPointers();
        state.ResumeTiming();
        std::sort(
            items.begin(), items.end(), [](void* a, void* b) { return compareInts(a, b) < 0; });
        benchmark::DoNotOptimize(items.data());
    }
}

}  // namespace

BENCHMARK(StrBufChars)->Unit(benchmark::kMillisecond);
BENCHMARK(U16StringChars)->Unit(benchmark::kMillisecond);
BENCHMARK(StrBufPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(U16StringPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(HashTableInsertFind)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapInsertFind)->Unit(benchmark::kMillisecond);
BENCHMARK(HeapSortPtrs)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortPtrs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
