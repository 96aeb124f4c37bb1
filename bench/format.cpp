// Formatting a million values through a compiled format, against the C
// library producing the same texts.  Each format is compiled once, before
// the timed loop.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/values/date_time.h"

namespace {

constexpr size_t kValues = 1000000;

const std::vector<double>& doubles()
{
    // The lambda runs once, on the first call; later calls return the same vector, so both number
    // benchmarks format identical values.
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> spread(-1e7, 1e7);
        std::vector<double> v(kValues);
        for (double& x : v)
            x = spread(random);
        return v;
    }();
    return values;
}

// "%.2f" with a thousands separator after every third integer digit: the
// text "#,##0.00" gives.
int groupedFixed(char* out, double x)
{
    char plain[64];
    const int n = std::snprintf(plain, sizeof plain, "%.2f", x);
    const char* digits = plain;
    char* o = out;
    // The sign is copied first, so that it does not count as a digit when the separators are
    // placed.
    if (*digits == '-')
        *o++ = *digits++;
    const int integer = static_cast<int>(std::strchr(digits, '.') - digits);
    for (int k = 0; k < integer; ++k) {
        *o++ = digits[k];
        // Digits still to come before the point. For 1234567.89 `integer` is 7; a comma follows k
        // = 0 (6 to come) and k = 3 (3 to come), but not k = 6 (none), giving "1,234,567.89".
        const int right = integer - 1 - k;
        if (right > 0 && right % 3 == 0)
            *o++ = ',';
    }
    // Copies the rest from the point on, terminator included.
    std::strcpy(o, digits + integer);
    return n;
}

// Narrowing unit by unit suffices because the expected texts are ASCII. A difference found before
// the timed loop marks the benchmark as failed, and the loop then runs no iterations.
void checkSameText(const char* expected, const WCHAR* got, benchmark::State& state)
{
    std::string narrow;
    for (const WCHAR* p = got; *p != 0; ++p)
        narrow += static_cast<char>(*p);
    if (narrow != expected)
        state.SkipWithError(("texts differ: " + narrow + " / " + expected).c_str());
}

void BM_FormatDouble(benchmark::State& state)
{
    intlReadSettings();
    WCHAR compiled[64];
    fmtCompileNumber(compiled, u"#,##0.00", 64);  // once, outside the loop
    WCHAR out[64];
    char expected[64];
    // The first 1,000 values are compared with the C library's text, untimed, so that the two
    // benchmarks are known to do the same work on them.
    for (size_t k = 0; k < 1000; ++k) {
        fmtFormatDouble(out, 63, compiled, doubles()[k], FMT_KIND_VALUE);
        groupedFixed(expected, doubles()[k]);
        checkSameText(expected, out, state);
    }
    for (auto _ : state) {
        for (double x : doubles()) {
            fmtFormatDouble(out, 63, compiled, x, FMT_KIND_VALUE);
            // Makes the buffer count as used, so the compiler cannot drop the formatting.
            benchmark::DoNotOptimize(out);
        }
    }
    // Counts single values, so the reported rate is values per second rather than passes over the
    // vector.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
    state.SetLabel("\"#,##0.00\" compiled once");
}

void BM_SnprintfDouble(benchmark::State& state)
{
    char out[64];
    for (auto _ : state) {
        for (double x : doubles()) {
            groupedFixed(out, x);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
    state.SetLabel("snprintf \"%.2f\" with grouping");
}

// One moment in the form each side takes, prepared beforehand so that no conversion is timed.
struct Moment {
    ShDateTime value;
    std::tm tm;
};

const std::vector<Moment>& moments()
{
    static const std::vector<Moment> values = [] {
        std::mt19937 random(7);
        std::vector<Moment> v(kValues);
        for (Moment& m : v) {
            m.value = ShDateTime{};
            // Years count from 1900 and months from 0, as in std::tm, so the fields are copied
            // below without adjustment: year 126 and month 0 print as 01 and 2026.
            m.value.year = static_cast<int16_t>(random() % 200);
            m.value.month = static_cast<uint8_t>(random() % 12);
            // Days stop at 28, so every month and year drawn gives a valid date.
            m.value.day = static_cast<uint8_t>(1 + random() % 28);
            m.value.hour = static_cast<uint8_t>(random() % 24);
            m.value.minute = static_cast<uint8_t>(random() % 60);
            // The fields not set below stay zero; the strftime format used here reads only the
            // five that are set.
            m.tm = std::tm{};
            m.tm.tm_year = m.value.year;
            m.tm.tm_mon = m.value.month;
            m.tm.tm_mday = m.value.day;
            m.tm.tm_hour = m.value.hour;
            m.tm.tm_min = m.value.minute;
        }
        return v;
    }();
    return values;
}

void BM_FormatDateTime(benchmark::State& state)
{
    intlReadSettings();
    WCHAR compiled[64];
    // "mm" stands for the month at the start and the minutes after "hh"; the comparison with
    // "%m/%d/%Y %H:%M" below checks both, and the 24-hour clock.
    fmtCompileDateTime(compiled, u"mm/dd/yyyy hh:mm", 64);  // once, outside the loop
    WCHAR out[64];
    char expected[64];
    for (size_t k = 0; k < 1000; ++k) {
        fmtFormatDateTime(out, 63, compiled, &moments()[k].value, FMT_KIND_VALUE);
        std::strftime(expected, sizeof expected, "%m/%d/%Y %H:%M", &moments()[k].tm);
        checkSameText(expected, out, state);
    }
    for (auto _ : state) {
        for (const Moment& m : moments()) {
            fmtFormatDateTime(out, 63, compiled, &m.value, FMT_KIND_VALUE);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
    state.SetLabel("\"mm/dd/yyyy hh:mm\" compiled once");
}

void BM_StrftimeDateTime(benchmark::State& state)
{
    char out[64];
    for (auto _ : state) {
        for (const Moment& m : moments()) {
            std::strftime(out, sizeof out, "%m/%d/%Y %H:%M", &m.tm);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
    state.SetLabel("strftime \"%m/%d/%Y %H:%M\"");
}

// Each format is registered next to its C library counterpart, so the pairs stand together in the
// output. An iteration covers a million values, so 80 ms reads directly as 80 ns per value.
BENCHMARK(BM_FormatDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrftimeDateTime)->Unit(benchmark::kMillisecond);

}  // namespace

// The plain main of the benchmark library: unlike benchEngineMain, it registers no engine classes.
BENCHMARK_MAIN();
