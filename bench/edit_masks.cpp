// Typing a million characters into a number mask and a date mask without a
// window, against formatting the value each keystroke leaves through a
// compiled format: the same texts the masks show, made from scratch.  The
// two sides run in paired passes (bench/paired_passes.h), and the text the
// mask shows after a round of keys is compared with the formatted text of
// the round's last value before anything is timed.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/paired_passes.h"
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
void typeInto(RFEditMask& object, const std::u16string& keys)
{
    size_t typed = 0;
    while (typed < kCharacters) {
        object.part->SetFromValue(object, RFMaskValue());
        emTypeText(object, keys);
        typed += keys.size();
    }
    benchmark::DoNotOptimize(object.ReadText());
}

// Formats the values of the steps over and over, one per keystroke; the
// last text made is left in `out`.
template <typename Step, typename Format>
void formatSteps(const std::vector<Step>& steps, Format format, WCHAR* out)
{
    for (size_t typed = 0; typed < kCharacters;)
        for (const Step& value : steps) {
            format(out, value);
            benchmark::DoNotOptimize(out);
            ++typed;
        }
}

// Runs the paired passes once the two sides were seen to show the same text.
template <typename Format>
void typingAgainstFormatting(
    benchmark::State& state, RFEditMask& object, const std::u16string& keys, Format format)
{
    object.part->SetFromValue(object, RFMaskValue());
    emTypeText(object, keys);
    WCHAR formatted[kTextRoom + 1] = {};
    format(formatted);
    if (object.ReadText() != std::u16string(formatted)) {
        state.SkipWithError("the mask and the formatter show different texts");
        return;
    }
    benchPaired(
        state, [&] { format(nullptr); }, [&] { typeInto(object, keys); }, "format_ms", "mask_ms");
}

void NumberMaskTyping(benchmark::State& state)
{
    auto object = mask(u"#,###.00", RF_MASK_NUMBER);
    WCHAR format[kFormatRoom] = {};
    fmtCompileNumber(format, u"#,###.00", kFormatRoom);
    // The values a round of keys leaves, one per keystroke.
    const std::vector<double> steps = {1, 12, 123, 1234, 1234, 1234.5, 1234.56};
    typingAgainstFormatting(state, *object, kNumberKeys, [&](WCHAR* last) {
        WCHAR out[kTextRoom + 1];
        formatSteps(
            steps, [&](WCHAR* o, double v) { fmtFormatDouble(o, kTextRoom, format, v, 0); }, out);
        if (last)
            fmtFormatDouble(last, kTextRoom, format, steps.back(), 0);
    });
}

void DateMaskTyping(benchmark::State& state)
{
    auto object = mask(u"MM/DD/YYYY", RF_MASK_DATE);
    WCHAR format[kFormatRoom] = {};
    fmtCompileDateTime(format, u"mm/dd/yyyy", kFormatRoom);
    std::vector<ShDateTime> steps;
    for (int day : {0, 4, 4, 4, 4, 4, 4, 4}) {
        ShDateTime v{};
        dtSet(&v, 2004, 7, day ? day : 1, 0, 0, 0, 0);
        steps.push_back(v);
    }
    typingAgainstFormatting(state, *object, kDateKeys, [&](WCHAR* last) {
        WCHAR out[kTextRoom + 1];
        formatSteps(
            steps,
            [&](WCHAR* o, const ShDateTime& v) { fmtFormatDateTime(o, kTextRoom, format, &v, 0); },
            out);
        if (last)
            fmtFormatDateTime(last, kTextRoom, format, &steps.back(), 0);
    });
}

}  // namespace

BENCHMARK(NumberMaskTyping)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DateMaskTyping)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
