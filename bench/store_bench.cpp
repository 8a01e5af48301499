// One durable store write (WAL, synchronous=FULL: synced before it returns)
// and one read, which the store serves from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store.h"

namespace {

// The process id in the name gives two benchmark processes running at once separate store files.
std::string benchStorePath() {
    return (std::filesystem::temp_directory_path() /
            ("tarvex-store-bench-" + std::to_string(::getpid()) + ".db"))
        .string();
}

// In WAL mode SQLite keeps "-wal" and "-shm" files beside the database, so all three go together.
// The error_code overload keeps a file that does not exist from throwing.
void removeStore(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}

void BM_StoreDurableWrite(benchmark::State& state) {
    const std::string path = benchStorePath();
    removeStore(path);
    {
        // The inner block ends the store's lifetime before removeStore deletes its files.
        eng::Store store;
        if (!store.open(path) || store.isMemoryOnly()) {
            state.SkipWithError("store file could not be opened");
            return;
        }
        // Counting up makes each write store a value different from the one before.
        std::int32_t coins = 0;
        for (auto _ : state) store.setIntegerForKey("current_coin", ++coins);
    }
    removeStore(path);
}
BENCHMARK(BM_StoreDurableWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_StoreRead(benchmark::State& state) {
    eng::Store store;
    store.open("");
    store.setIntegerForKey("current_coin", 5);
    // DoNotOptimize keeps the compiler from dropping a read whose result is unused.
    for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey("current_coin", 0));
}
BENCHMARK(BM_StoreRead);

}  // namespace
