// OpenTempFile on generated drawings, in UTF-8 with a byte-order mark and in Shift_JIS.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "HandoverGenerator.h"
#include "handover/JwwGaibu.h"
#include "platform/TextFile.h"

namespace {

namespace fs = std::filesystem;

// A generated file of `mb` megabytes, written once per run of the benchmarks.
const fs::path& DrawingFile(int mb, bool sjis) {
    static std::map<std::pair<int, bool>, fs::path> files;
    auto& path = files[{mb, sjis}];
    if (path.empty()) {
        bench::DrawingPlan plan;
        plan.targetBytes = static_cast<std::size_t>(mb) << 20;
        const auto lines = bench::GenerateDrawing(plan);
        const std::string bytes =
            sjis ? platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi, 932)
                 : platform::EncodeTextLines(lines, platform::SaveEncoding::Utf8Bom);
        path = fs::temp_directory_path() /
               ("jww-bench-" + std::to_string(mb) + (sjis ? "-sjis.txt" : "-utf8.txt"));
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    }
    return path;
}

void OpenTempFile(benchmark::State& state, bool sjis) {
    const fs::path& path = DrawingFile(static_cast<int>(state.range(0)), sjis);
    const std::string name = path.string();
    const std::u16string fn(name.begin(), name.end());
    platform::SetAnsiCodePage(sjis ? std::optional<platform::CodePage>(932)
                                             : std::nullopt);
    std::int32_t entities = 0;
    for (auto _ : state) {
        JwwGaibu::TJGdata g;
        g.OpenTempFile(fn);
        entities = g.EntN;
        benchmark::DoNotOptimize(entities);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
    state.counters["entities"] = entities;
    platform::SetAnsiCodePage(std::nullopt);
}

void BM_OpenTempFile_Utf8(benchmark::State& state) {
    OpenTempFile(state, false);
}
void BM_OpenTempFile_ShiftJis(benchmark::State& state) {
    OpenTempFile(state, true);
}

// Large files are read with threads of the reader's own: the wall time is the one that counts.
BENCHMARK(BM_OpenTempFile_Utf8)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenTempFile_ShiftJis)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
