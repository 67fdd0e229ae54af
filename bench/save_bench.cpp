// Save store speed: one write in each sync mode (goal: median at most 5 ms) and one read of an
// existing key (goal: at most 10 us), on a real file in the temp directory.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/save/kv_store.h"

namespace {

namespace fs = std::filesystem;

// A store in a directory of its own, removed afterwards.
class BenchStore {
public:
    explicit BenchStore(ff::SyncMode mode) {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("fivefold-bench-" + std::to_string(rd()));
        store_ = ff::SqliteKvStore::open(dir_ / "save.db", mode);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;
    ff::SqliteKvStore& operator*() { return *store_; }

private:
    fs::path dir_;
    std::unique_ptr<ff::SqliteKvStore> store_;
};

void writes(benchmark::State& state, ff::SyncMode mode) {
    BenchStore store(mode);
    const std::string keys[] = {"coins", "best-time", "player-name", "level"};
    std::int32_t n = 0;
    for (auto _ : state) {
        const std::string& key = keys[n % 4];
        // Alternating types under each key, so writes also replace the stored kind.
        if ((n / 4) % 2 == 0)
            (*store).setInt(key, n);
        else
            (*store).setString(key, "value " + std::to_string(n));
        ++n;
    }
    state.counters["writes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SaveWriteNormal(benchmark::State& state) {
    writes(state, ff::SyncMode::Normal);
}
void BM_SaveWriteFull(benchmark::State& state) {
    writes(state, ff::SyncMode::Full);
}

void BM_SaveRead(benchmark::State& state) {
    BenchStore store(ff::SyncMode::Normal);
    for (int i = 0; i < 100; ++i) (*store).setInt("key" + std::to_string(i), i);
    (*store).setString("player-name", "玩家一");
    for (auto _ : state) benchmark::DoNotOptimize((*store).get("player-name"));
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Repetitions give a median across runs; fsync timing on a shared disk varies a lot. Writes
// wait on the disk, not the CPU, so they are timed (and their rate taken) by the wall clock.
BENCHMARK(BM_SaveWriteNormal)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveWriteFull)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
