// Reading and writing a 100 MB text file as UTF-8 and as UTF-16LE through
// osReadEncodedText and osWriteEncodedText, against iconv converting the
// same bytes in chunks of the same size, with the same file reads and
// writes, in the same run.  Throughput is reported per byte of the file.

#include "runtime/os/text/text_encoding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

#include "platform/base/utf.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/memory/mem_context.h"

namespace {

// Four drivers share the work: writeEncoded and readEncoded go through the runtime's functions,
// iconvWrite and iconvRead through iconv, and thin wrappers choose encoding, chunk and file name.
// Both writers take their characters from the same cached texts. Both readers of an encoding open
// the file that writeEncoded left, so the write benchmark has to run before them; main removes the
// files after the last benchmark. Bytes are summed from the real file size in each iteration, so a
// byte order mark or a final partial chunk is counted as it lies on disk.
constexpr size_t kFileBytes = 100u << 20;
// Counts UTF-16 units for the runtime's functions and for iconvWrite; iconvRead gets its chunk in
// bytes.
constexpr int32_t kChunk = 64000;

// Mostly Latin text with accented letters, a few CJK characters and line
// ends, long enough for a file of 100 MB in the encoding.
std::u16string makeText(bool utf8)
{
    const std::u16string line = u"Caf\u00e9 au lait, cr\u00e8me br\u00fbl\u00e9e and 12.50 \u20ac "
                                u"for the report of the year \u5e74, row 4711.\r\n";
    // The line has 80 characters: 160 bytes in UTF-16, and 88 in UTF-8, where four accented
    // letters take 2 bytes each and the euro sign and the CJK character 3.
    const size_t lineBytes = utf8 ? utf16ToUtf8(line).size() : line.size() * 2;
    std::u16string s;
    // Whole lines only, so the file may pass the target by less than a line: 655,360 lines hit it
    // exactly in UTF-16, while 1,191,564 lines overshoot by 32 bytes in UTF-8.
    for (size_t bytes = 0; bytes < kFileBytes; bytes += lineBytes)
        s += line;
    return s;
}

// The first call builds both texts, whichever is asked for; later calls return references to the
// same strings.
const std::u16string& text(bool utf8)
{
    static const std::u16string forUtf8 = makeText(true);
    static const std::u16string forUtf16 = makeText(false);
    return utf8 ? forUtf8 : forUtf16;
}

std::string filePath(const char* name)
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

HANDLE createFile(const std::string& path)
{
    // CREATE_ALWAYS empties an existing file, so the size read after a pass covers that pass
    // alone.
    return CreateFileW(utf8ToUtf16(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE openFile(const std::string& path)
{
    // OPEN_EXISTING creates nothing: the file must already have been written.
    return CreateFileW(utf8ToUtf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void writeEncoded(benchmark::State& state, uint32_t flags, const char* name)
{
    const std::u16string& t = text(flags & TE_UTF8);
    MemContext* ctx = memContextCreate(0);
    const std::string path = filePath(name);
    size_t bytes = 0;
    for (auto _ : state) {
        HANDLE file = createFile(path);
        for (size_t at = 0; at < t.size(); at += kChunk) {
            // The last chunk is shorter: the UTF-8 text of 95,325,120 characters makes 1,489 full
            // chunks and one of 29,120. A full chunk is exactly 800 lines, so no line is cut.
            const auto n = static_cast<int32_t>(std::min<size_t>(kChunk, t.size() - at));
            uint32_t written = 0;
            if (!osWriteEncodedText(ctx, file, t.data() + at, n, &written, 0, flags))
                state.SkipWithError("write failed");
        }
        bytes += GetFileSize(file, nullptr);
        CloseHandle(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    memContextDestroy(ctx);
}

// The flags are not handed to the reader, which has to detect the encoding itself; they serve only
// to check its answer and to choose the text whose length is expected.
void readEncoded(benchmark::State& state, uint32_t flags, const char* name)
{
    MemContext* ctx = memContextCreate(0);
    const std::string path = filePath(name);
    size_t bytes = 0;
    for (auto _ : state) {
        HANDLE file = openFile(path);
        // The reader gets the address of this pointer, so the free below uses the value the
        // pointer has after the last read.
        auto* buffer = static_cast<WCHAR*>(memAlloc(ctx, kChunk * sizeof(WCHAR), nullptr));
        uint32_t detected = 0;
        int32_t n;
        size_t chars = 0;
        // A positive result is the number of characters read; zero ends the file and a negative
        // value is a failure, told apart after the loop.
        while ((n = osReadEncodedText(ctx, nullptr, file, &buffer, kChunk, 0, &detected, 0)) > 0)
            chars += static_cast<size_t>(n);
        if (n < 0 || chars != text(flags & TE_UTF8).size() || !(detected & flags))
            state.SkipWithError("read failed");
        bytes += GetFileSize(file, nullptr);
        memFree(ctx, buffer);
        CloseHandle(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    memContextDestroy(ctx);
}

// iconv from UTF-16LE to the encoding, written in the same chunks.
void iconvWrite(benchmark::State& state, const char* to, const char* name)
{
    const std::u16string& t = text(std::strcmp(to, "UTF-8") == 0);
    const std::string path = filePath(name);
    iconv_t cd = iconv_open(to, "UTF-16LE");
    // A UTF-16 unit needs at most 3 bytes in UTF-8 and 2 in UTF-16LE, so three bytes per unit hold
    // any chunk.
    std::string out(kChunk * 3, '\0');
    size_t bytes = 0;
    for (auto _ : state) {
        HANDLE file = createFile(path);
        for (size_t at = 0; at < t.size(); at += kChunk) {
            const size_t n = std::min<size_t>(kChunk, t.size() - at);
            // iconv takes a non-const input pointer though it does not write to the input, hence
            // the const_cast.
            char* in = const_cast<char*>(reinterpret_cast<const char*>(t.data() + at));
            size_t inLeft = n * 2;
            char* o = out.data();
            size_t outLeft = out.size();
            // iconv advances the pointers and lowers the counts, so all four are set anew for each
            // chunk. What outLeft lost is the converted size: 70,400 bytes for a full chunk in
            // UTF-8.
            iconv(cd, &in, &inLeft, &o, &outLeft);
            DWORD written = 0;
            WriteFile(
                file, out.data(), static_cast<DWORD>(out.size() - outLeft), &written, nullptr);
        }
        bytes += GetFileSize(file, nullptr);
        CloseHandle(file);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// File chunks of the same size converted by iconv to UTF-16LE.
void iconvRead(benchmark::State& state, const char* from, size_t chunkBytes, const char* name)
{
    const std::string path = filePath(name);
    iconv_t cd = iconv_open("UTF-16LE", from);
    std::string in(chunkBytes, '\0');
    // One UTF-8 byte yields at most one UTF-16 unit, so twice the input is enough; UTF-16LE input
    // needs only its own size.
    std::string out(chunkBytes * 2 + 8, '\0');
    size_t bytes = 0;
    for (auto _ : state) {
        HANDLE file = openFile(path);
        size_t carry = 0;
        DWORD got = 0;
        // Reads behind the bytes carried over and asks for that much less, so the input buffer
        // never overflows.
        while (ReadFile(file, in.data() + carry, static_cast<DWORD>(chunkBytes - carry), &got,
                   nullptr) &&
            got > 0) {
            char* i = in.data();
            size_t inLeft = carry + got;
            char* o = out.data();
            size_t outLeft = out.size();
            iconv(cd, &i, &inLeft, &o, &outLeft);
            // A chunk may end inside a character; iconv stops before it and leaves its bytes
            // unread. They move to the front to be completed by the next read: with 2 of the euro
            // sign's 3 bytes left, carry is 2 and the next read asks for 63,998 bytes. Without
            // this, characters across chunk ends would be lost.
            std::memmove(in.data(), i, inLeft);
            carry = inLeft;
            benchmark::DoNotOptimize(out.data());
        }
        bytes += GetFileSize(file, nullptr);
        CloseHandle(file);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void WriteUtf8(benchmark::State& s) { writeEncoded(s, TE_UTF8, "vx-bench-utf8.txt"); }
void IconvWriteUtf8(benchmark::State& s) { iconvWrite(s, "UTF-8", "vx-bench-iconv-utf8.txt"); }
void ReadUtf8(benchmark::State& s) { readEncoded(s, TE_UTF8, "vx-bench-utf8.txt"); }
void IconvReadUtf8(benchmark::State& s) { iconvRead(s, "UTF-8", kChunk, "vx-bench-utf8.txt"); }
void WriteUtf16(benchmark::State& s) { writeEncoded(s, TE_UTF16, "vx-bench-utf16.txt"); }
void IconvWriteUtf16(benchmark::State& s) { iconvWrite(s, "UTF-16LE", "vx-bench-iconv-utf16.txt"); }
void ReadUtf16(benchmark::State& s) { readEncoded(s, TE_UTF16, "vx-bench-utf16.txt"); }
void IconvReadUtf16(benchmark::State& s)
{
    // Two bytes per unit, so a chunk is again 64,000 characters.
    iconvRead(s, "UTF-16LE", kChunk * 2, "vx-bench-utf16.txt");
}

}  // namespace

// Benchmarks run in the order of registration by default, and this one makes the file that
// ReadUtf8 and IconvReadUtf8 open. Keep it ahead of them, and keep it in when filtering for
// either.
BENCHMARK(WriteUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IconvWriteUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IconvReadUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
// The same order holds here: both UTF-16 readers need the file from this benchmark.
BENCHMARK(WriteUtf16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IconvWriteUtf16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadUtf16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IconvReadUtf16)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Removed only now because the files pass from one benchmark to the next. Removing a file that
    // a filtered run never made just fails, and the result is ignored.
    std::remove(filePath("vx-bench-utf8.txt").c_str());
    std::remove(filePath("vx-bench-iconv-utf8.txt").c_str());
    std::remove(filePath("vx-bench-utf16.txt").c_str());
    std::remove(filePath("vx-bench-iconv-utf16.txt").c_str());
    return 0;
}
