// A graph's data import from a file of any bytes: the first byte picks the
// format (tab text, CSV, dBASE or XML) and the values axis's data type,
// the rest is the file.  Nothing may crash, loop or read outside the input;
// the import answers a count or one of its codes, every series it adds
// holds no more points than records were read, and the graph still draws.

#include <cstdint>

#include "graph/axis.h"
#include "graph/graph_build.h"
#include "graph/graph_data_io.h"
#include "graph/graph_interface.h"
#include "graph/graph_module.h"
#include "graph/series.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct Format {
    const char* extension;
    uint16_t flags;
};
constexpr Format kFormats[] = {
    {".txt", RF_IMPORT_TAB},
    {".csv", RF_IMPORT_CSV},
    {".dbf", RF_IMPORT_DBF},
    {".xml", RF_IMPORT_XML},
};
constexpr int32_t kValueTypes[] = {2, 3, 4, 5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const Format& format = kFormats[data[0] & 3];
    static fuzz::ScratchFile files[] = {fuzz::ScratchFile(kFormats[0].extension),
        fuzz::ScratchFile(kFormats[1].extension), fuzz::ScratchFile(kFormats[2].extension),
        fuzz::ScratchFile(kFormats[3].extension)};
    fuzz::ScratchFile& file = files[data[0] & 3];
    file.write(data + 1, size - 1);
    bgrInit(nullptr);
    MemContext* context = memContextCreate(0);
    BGRGraph* graph = bgrCreateForGob(nullptr, context, nullptr, 200, 150);
    if (!graph)
        __builtin_trap();
    bgrChangeAxisDataType(graph, kBgrValuesAxis, kValueTypes[(data[0] >> 2) & 3]);
    RFImportArgs request{file.wide(), static_cast<uint16_t>(RF_IMPORT_FILE | format.flags),
        (data[0] >> 4) & 3, 0, 1, 0, 1};
    const int32_t result = bgrImportData(graph, &request);
    if (result < -20)
        __builtin_trap();
    for (int32_t s = 1; s <= bgrGetSeriesCount(graph); ++s)
        if (result >= 0 && bgrGetSeries(graph, s)->points.count > result)
            __builtin_trap();
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    bgrDraw(graph, screen.get(), screen.get(), 0, 0, 200, 150);
    bgrDestroy(graph);
    memContextDestroy(context);
    return 0;
}
