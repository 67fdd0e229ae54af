// Data-loading benchmarks: reading a catalogue-shaped JSON document of many entries, which must
// stay linear in its size.
#include "engine/scene/fields.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

namespace {

std::string catalogueOf(int entries) {
    std::string text = R"({"assets": {)";
    for (int i = 0; i < entries; ++i)
        text += fmt::format(R"({}"Extra{}": {{"type": "scene", "file": "scenes/extra{}.json"}})",
                            i == 0 ? "" : ", ", i, i);
    return text + "}}";
}

void BM_ParseCatalogue(benchmark::State& state) {
    const std::string text = catalogueOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ff::parseJson(text, "catalog.json"));
    state.counters["entries_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseCatalogue)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
