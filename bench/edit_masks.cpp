// Typing a million characters into a number mask and a date mask without a
// window, against formatting the value each keystroke leaves through a
// compiled format: the same texts the masks show, made from scratch.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/edit_mask/mask_functions.h"
#include "engine/edit_mask/mask_keys.h"
#include "engine/edit_mask/mask_settings.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/values/date_time.h"

namespace {

constexpr size_t kCharacters = 1000000;
constexpr int kFormatRoom = 512;
constexpr int kTextRoom = 256;
const std::u16string kNumberKeys = u"1234.56";
const std::u16string kDateKeys = u"07042004";

RFEditMaskOwner mask(const WCHAR* text, int kind)
{
    emLoadIntlSettings();
    RFMaskDescription desc;
    desc.mask = text;
    desc.kind = kind;
    return emCreateMask(desc);
}

// Types the keys over and over, clearing the mask before each round.
void typeInto(benchmark::State& state, RFEditMask& object, const std::u16string& keys)
{
    for (auto _ : state) {
        size_t typed = 0;
        while (typed < kCharacters) {
            object.part->SetFromValue(object, RFMaskValue());
            emTypeText(object, keys);
            typed += keys.size();
        }
        benchmark::DoNotOptimize(object.ReadText());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
}

void NumberMaskTyping(benchmark::State& state)
{
    auto object = mask(u"#,###.00", RF_MASK_NUMBER);
    typeInto(state, *object, kNumberKeys);
}

void DateMaskTyping(benchmark::State& state)
{
    auto object = mask(u"MM/DD/YYYY", RF_MASK_DATE);
    typeInto(state, *object, kDateKeys);
}

// The values a round of keys leaves, one per keystroke.
const double kNumberSteps[] = {1, 12, 123, 1234, 1234, 1234.5, 1234.56};

void NumberFormatting(benchmark::State& state)
{
    WCHAR format[kFormatRoom] = {};
    fmtCompileNumber(format, u"#,###.00", kFormatRoom);
    WCHAR out[kTextRoom + 1];
    for (auto _ : state) {
        for (size_t typed = 0; typed < kCharacters;)
            for (double value : kNumberSteps) {
                fmtFormatDouble(out, kTextRoom, format, value, 0);
                benchmark::DoNotOptimize(out);
                ++typed;
            }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
}

void DateFormatting(benchmark::State& state)
{
    WCHAR format[kFormatRoom] = {};
    fmtCompileDateTime(format, u"mm/dd/yyyy", kFormatRoom);
    std::vector<ShDateTime> steps;
    for (int day : {0, 4, 4, 4, 4, 4, 4, 4}) {
        ShDateTime v{};
        dtSet(&v, 2004, 7, day ? day : 1, 0, 0, 0, 0);
        steps.push_back(v);
    }
    WCHAR out[kTextRoom + 1];
    for (auto _ : state) {
        for (size_t typed = 0; typed < kCharacters;)
            for (const ShDateTime& value : steps) {
                fmtFormatDateTime(out, kTextRoom, format, &value, 0);
                benchmark::DoNotOptimize(out);
                ++typed;
            }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
}

}  // namespace

BENCHMARK(NumberMaskTyping)->Unit(benchmark::kMillisecond);
BENCHMARK(NumberFormatting)->Unit(benchmark::kMillisecond);
BENCHMARK(DateMaskTyping)->Unit(benchmark::kMillisecond);
BENCHMARK(DateFormatting)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
