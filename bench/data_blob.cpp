// Writing and reading back a million mixed values through a typed data blob.

#include "runtime/values/data_blob.h"

#include <benchmark/benchmark.h>

#include "runtime/values/data_iter.h"

namespace {

constexpr int kValues = 1000000;

// Appends the values, then reads them back; answers the bytes of the values.
int64_t writeAndRead(shmi_DataBlob* blob)
{
    ShDecimal d{};
    d.magnitude[0] = 12345;
    d.scale = 2;
    ShDateTime t{};
    dtSet(&t, 2004, 3, 1, 14, 5, 7, 250000);
    for (int i = 0; i < kValues; i += 5) {
        shmi_DataBlob_addLong(blob, i);
        shmi_DataBlob_addDouble(blob, i * 0.5);
        shmi_DataBlob_addShort(blob, static_cast<int16_t>(i));
        shmi_DataBlob_addDecimal(blob, &d);
        shmi_DataBlob_addDateTime(blob, &t);
    }
    shmi_DataIter* it = shmi_DataBlob_GetDataIterator(blob);
    int32_t l = 0;
    double x = 0;
    int16_t s = 0;
    ShDecimal d2{};
    ShDateTime t2{};
    for (int i = 0; i < kValues; i += 5) {
        shmi_DataIter_GetLong(it, &l);
        shmi_DataIter_GetDouble(it, &x);
        shmi_DataIter_GetShort(it, &s);
        shmi_DataIter_GetDecimal(it, &d2);
        shmi_DataIter_GetDateTime(it, &t2);
    }
    benchmark::DoNotOptimize(l + x + s + d2.scale + t2.day);
    shmi_DataIter_Release(it);
    return 2 * int64_t{shmi_DataBlob_GetSize(blob) - SHMI_HEADER_SIZE};  // written once, read once
}

// A new blob each time: includes the growth of the buffer from 4096 bytes
// and the first touch of its memory.
void BM_NewBlob(benchmark::State& state)
{
    int64_t bytes = 0;
    for (auto _ : state) {
        shmi_DataBlob* blob = shmi_CreateDataBlob();
        bytes += writeAndRead(blob);
        shmi_DataBlob_Release(blob);
    }
    state.SetBytesProcessed(bytes);
}

// One blob reset and written again: the appends and reads alone.
void BM_ReusedBlob(benchmark::State& state)
{
    shmi_DataBlob* blob = shmi_CreateDataBlob();
    int64_t bytes = 0;
    for (auto _ : state) {
        shmi_DataBlob_Reset(blob);
        bytes += writeAndRead(blob);
    }
    shmi_DataBlob_Release(blob);
    state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_NewBlob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReusedBlob)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
