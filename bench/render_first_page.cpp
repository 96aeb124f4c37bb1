// The first page of a report file of 1,000,000 rows as `reportflow render`
// shows it: a tabular report grouped by region (four groups of 250,000
// rows) with a total and a count per group, a grand total and an average in
// the header, and "Page n of m" in the footer, drawn through its window
// (BM_RenderWindow) and in print preview (BM_RenderPreview); argument 1
// adds an inner group by the day sold, which changes on every row, with its
// total in the inner trailer (1,000,000 groups).  Each pass runs
// in a child process of its own, as the command does, beside a child that
// only opens the same file with its rows (the load the page waits for at
// least), in alternating order.  The counters: "render_ms" and "load_ms",
// the medians of the passes' wall times; "ratio" render over load;
// "rows_MiB", the resident memory the opened report holds above the
// process before it; "peak_MiB", the render's peak resident memory above
// the same start; and "memory_ratio" peak over rows.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/engine_main.h"
#include "bench/resident_memory.h"
#include "host/command/host_report.h"
#include "host/command/reportflow_command.h"

namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kRegions = 4;
constexpr double kMiB = 1024.0 * 1024.0;

const char* const kSource = R"rfs(release 11;
reportflow(units=1 timer_interval=0 color=16777215 processing=0 selected.mouse=no)
header(height=40 color="15790320")
summary(height=24 color="16777215")
footer(height=24 color="16777215")
detail(height=20 color="16777215")
table(column=(type=char(20) name=region dbname="region")
  column=(type=char(30) name=product dbname="product")
  column=(type=number name=amount dbname="amount")
  column=(type=date name=sold dbname="sold"))
group(level=1 header.height=24 trailer.height=24 by=("region"))
%INNER%text(band=header alignment="0" text="Product" border="0" color="0" x="10" y="12" height="16" width="180" name=t_product font.face="Arial" font.height="-10" font.weight="700" background.mode="1" background.color="536870912")
compute(band=header alignment="1" expression="avg(amount for all)" border="0" color="0" x="400" y="12" height="16" width="90" format="#,##0.00" name=mean font.face="Arial" font.height="-10" font.weight="700" background.mode="1" background.color="536870912")
column(band=header.1 id=1 alignment="0" border="0" color="0" x="10" y="4" height="16" width="180" format="[general]" name=region font.face="Arial" font.height="-10" font.weight="700" background.mode="1" background.color="536870912")
compute(band=header.1 alignment="1" expression="count(amount for group 1)" border="0" color="0" x="200" y="4" height="16" width="90" format="[general]" name=region_count font.face="Arial" font.height="-10" font.weight="700" background.mode="1" background.color="536870912")
column(band=detail id=2 alignment="0" border="0" color="0" x="10" y="2" height="16" width="180" format="[general]" name=product font.face="Arial" font.height="-10" font.weight="400" background.mode="1" background.color="536870912")
column(band=detail id=3 alignment="1" border="0" color="0" x="200" y="2" height="16" width="90" format="#,##0.00" name=amount font.face="Arial" font.height="-10" font.weight="400" background.mode="1" background.color="536870912")
column(band=detail id=4 alignment="0" border="0" color="0" x="300" y="2" height="16" width="90" format="yyyy-mm-dd" name=sold font.face="Arial" font.height="-10" font.weight="400" background.mode="1" background.color="536870912")
compute(band=trailer.1 alignment="1" expression="sum(amount for group 1)" border="0" color="0" x="200" y="4" height="16" width="90" format="#,##0.00" name=region_total font.face="Arial" font.height="-10" font.weight="700" background.mode="1" background.color="536870912")
compute(band=summary alignment="1" expression="sum(amount for all)" border="0" color="255" x="200" y="4" height="16" width="90" format="#,##0.00" name=grand_total font.face="Arial" font.height="-10" font.weight="700" background.mode="1" background.color="536870912")
compute(band=footer alignment="0" expression="'Page ' + page() + ' of ' + pageCount()" border="0" color="0" x="10" y="4" height="16" width="180" format="[general]" name=page_n font.face="Arial" font.height="-10" font.weight="400" background.mode="1" background.color="536870912")
)rfs";

// The inner group of the daily report: by the day sold, with its total.
const char* const kInnerGroup = R"rfs(group(level=2 header.height=0 trailer.height=20 by=("sold"))
compute(band=trailer.2 alignment="1" expression="sum(amount for group 2)" border="0" color="0" x="200" y="2" height="16" width="90" format="#,##0.00" name=day_total font.face="Arial" font.height="-10" font.weight="400" background.mode="1" background.color="536870912")
)rfs";

// The scratch folder with the report file, made once by a child process
// (so that this process's heap stays as a fresh one) and removed at exit.
class Scratch {
public:
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        folder_ =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_render_" + std::to_string(getpid());
        std::filesystem::create_directories(folder_);
        const std::string source = kSource;
        const size_t inner = source.find("%INNER%");
        std::ofstream(folder_ + "/sales.rfs")
            << source.substr(0, inner) << source.substr(inner + 7);
        std::ofstream(folder_ + "/daily.rfs")
            << source.substr(0, inner) << kInnerGroup << source.substr(inner + 7);
        std::ofstream csv(folder_ + "/sales.csv");
        const char* const regions[kRegions] = {"East", "North", "South", "West"};
        for (int32_t i = 0; i < kRows; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "\"%s\",\"Product %d\",%.2f,2024-%02d-%02d\n",
                regions[i / (kRows / kRegions)], i % 997, (i % 10000) / 4.0, 1 + i % 12,
                1 + i % 28);
            csv << line;
        }
        csv.close();
        for (int daily = 0; daily < 2; ++daily)
            run({"import", folder_ + (daily ? "/daily.rfs" : "/sales.rfs"), folder_ + "/sales.csv",
                "-o", file(daily != 0)});
    }
    ~Scratch() { std::filesystem::remove_all(folder_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string file(bool daily) const { return folder_ + (daily ? "/daily.rfr" : "/sales.rfr"); }
    std::string picture(int n) const { return folder_ + "/page" + std::to_string(n) + ".png"; }

    // Runs the command in a child process: true when it exits with 0.
    static bool run(const std::vector<std::string>& args)
    {
        const pid_t child = fork();
        if (child == 0) {
            std::ostringstream out, err;
            _exit(reportflowCommand(args, out, err));
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0;
    }

private:
    std::string folder_;
};

const Scratch& scratch()
{
    static const Scratch s;
    return s;
}

// What a child process measured of its work.
struct Pass {
    double ms = 0;
    double heldBytes = 0;  // resident above the start when the work is done
    double peakBytes = 0;  // peak resident above the start
    bool ok = false;
};

double peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Runs `work` in a child process and reads back what it measured.
template <typename Work>
Pass inChild(Work work)
{
    int pipes[2];
    if (pipe(pipes) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        Pass pass;
        const double start = static_cast<double>(rfBenchResidentBytes());
        const auto begin = std::chrono::steady_clock::now();
        pass.ok = work();
        pass.ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        pass.heldBytes = static_cast<double>(rfBenchResidentBytes()) - start;
        pass.peakBytes = peakResidentBytes() - start;
        const bool written = write(pipes[1], &pass, sizeof pass) == sizeof pass;
        _exit(written ? 0 : 1);
    }
    close(pipes[1]);
    Pass pass;
    if (child < 0 || read(pipes[0], &pass, sizeof pass) != sizeof pass)
        pass = {};
    close(pipes[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return pass;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void benchRender(benchmark::State& state, bool preview)
{
    const Scratch& s = scratch();
    const std::string file = s.file(state.range(0) != 0);
    std::vector<std::string> render{"render", file, "-o", s.picture(0)};
    if (preview)
        render.push_back("--preview");
    auto load = [&] {
        HostReport report;
        std::ostringstream err;
        return openHostReport(report, file, true, err) == 0;
    };
    auto show = [&] {
        std::ostringstream out, err;
        return reportflowCommand(render, out, err) == 0;
    };
    std::vector<double> loads, renders, held, peaks;
    bool loadFirst = true;
    for (auto _ : state) {
        Pass a = loadFirst ? inChild(load) : inChild(show);
        Pass b = loadFirst ? inChild(show) : inChild(load);
        const Pass& l = loadFirst ? a : b;
        const Pass& r = loadFirst ? b : a;
        if (!l.ok || !r.ok) {
            state.SkipWithError("the report file cannot be opened or rendered");
            return;
        }
        loads.push_back(l.ms);
        renders.push_back(r.ms);
        held.push_back(l.heldBytes);
        peaks.push_back(r.peakBytes);
        loadFirst = !loadFirst;
    }
    state.counters["load_ms"] = median(loads);
    state.counters["render_ms"] = median(renders);
    state.counters["ratio"] = median(renders) / median(loads);
    state.counters["rows_MiB"] = median(held) / kMiB;
    state.counters["peak_MiB"] = median(peaks) / kMiB;
    state.counters["memory_ratio"] = median(peaks) / median(held);
}

void BM_RenderWindow(benchmark::State& state) { benchRender(state, false); }
void BM_RenderPreview(benchmark::State& state) { benchRender(state, true); }

}  // namespace

// Both report files, five passes of each side, wall times.
void bothFiles(benchmark::internal::Benchmark* b)
{
    b->Arg(0)
        ->Arg(1)
        ->ArgName("daily")
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
}
BENCHMARK(BM_RenderWindow)->Apply(bothFiles);
BENCHMARK(BM_RenderPreview)->Apply(bothFiles);

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
