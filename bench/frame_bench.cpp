// Room frames against a floor measured in the same run: one std::memset of the raster. The
// "x_floor" counter is the time of one iteration as a multiple of that floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "game/briefcase.h"
#include "game/corridor.h"
#include "platform/headless/headless_platform.h"
#include "services/graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of several timed batches of raster clears, in nanoseconds per clear.
double floorNanoseconds() {
    static const double floor = [] {
        Screen s;
        double best = 1e30;
        for (int batch = 0; batch < 20; ++batch) {
            auto start = Clock::now();
            for (int i = 0; i < 200; ++i) {
                std::memset(s.raster.data(), i & 15, s.raster.size());
                benchmark::ClobberMemory();
            }
            double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / 200;
            best = std::min(best, ns);
        }
        return best;
    }();
    return floor;
}

void reportRatio(benchmark::State& state, Clock::duration spent) {
    double perIteration = std::chrono::duration<double, std::nano>(spent).count() /
                          static_cast<double>(state.iterations());
    state.counters["x_floor"] = perIteration / floorNanoseconds();
}

void BM_RasterClearFloor(benchmark::State& state) {
    Screen s;
    auto start = Clock::now();
    for (auto _ : state) {
        std::memset(s.raster.data(), 0, s.raster.size());
        benchmark::ClobberMemory();
    }
    reportRatio(state, Clock::now() - start);
}
BENCHMARK(BM_RasterClearFloor);

void BM_RoomFrame(benchmark::State& state) {
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m(platform);
    setGraphicsMode(m);
    CorridorState corridor{static_cast<std::int16_t>(state.range(0)),
                           static_cast<std::int16_t>(state.range(1)),
                           static_cast<std::int16_t>(state.range(2))};
    auto start = Clock::now();
    for (auto _ : state) {
        drawCorridorFrame(m, corridor);
        benchmark::ClobberMemory();
    }
    reportRatio(state, Clock::now() - start);
}
// The start (corner off the screen, four fills), a centred corner, corners left and right.
BENCHMARK(BM_RoomFrame)->Args({1, 10, 10})->Args({4, 10, 10})->Args({7, 3, 15})->Args({10, 18, 2});

// One whole briefcase pass with the clock running: Coke makes 1,500 random draws, each of
// which reads the clock; Acid 50 draws and 50 small boxes.
void BM_BriefcasePass(benchmark::State& state) {
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m(platform);
    setGraphicsMode(m);
    const Inventory inventory = {5, 5, 5, 50, 10, 20};
    auto selection = static_cast<std::int16_t>(state.range(0));
    auto start = Clock::now();
    for (auto _ : state) {
        drawBriefcase(m, inventory, selection);
        benchmark::ClobberMemory();
    }
    reportRatio(state, Clock::now() - start);
}
BENCHMARK(BM_BriefcasePass)->Arg(1)->Arg(5)->Arg(9);

}  // namespace

BENCHMARK_MAIN();
