// Corridor frames and the window's present path against floors measured in the same run: one
// std::memset of the raster, or of the window's pixels. The "x_floor" counter is the time of
// one iteration as a multiple of its floor. Both are the best of timed batches, so that a busy
// machine, which slows some batches, skews the figure and its floor alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "game/briefcase.h"
#include "game/corridor.h"
#include "platform/display/fit.h"
#include "platform/display/frame.h"
#include "platform/display/scaler.h"
#include "platform/headless/headless_platform.h"
#include "services/graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of several timed batches of clears of `bytes` bytes, in nanoseconds per clear.
// Measured again at each report, right after the benchmark's own batches, so that both see
// the machine in the same state (a shared machine has slower spells); the first time rounds
// of batches are timed until one brings no gain, while the processor may still be speeding
// up.
double floorNanoseconds(std::size_t bytes) {
    static std::map<std::size_t, bool> warmed;
    // Aligned as the raster is, so that the floor is a clear of the raster.
    struct alignas(64) Line {
        std::uint8_t bytes[64];
    };
    std::vector<Line> lines((bytes + 63) / 64);
    auto* block = lines.front().bytes;
    const int perBatch = static_cast<int>(std::clamp<std::size_t>((std::size_t{50} << 20) / bytes, 4, 200));
    auto round = [&] {
        double best = 1e30;
        for (int batch = 0; batch < 20; ++batch) {
            auto start = Clock::now();
            for (int i = 0; i < perBatch; ++i) {
                std::memset(block, i & 15, bytes);
                benchmark::ClobberMemory();
            }
            double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / perBatch;
            best = std::min(best, ns);
        }
        return best;
    };
    double best = round();
    for (int rounds = 1; !warmed[bytes] && rounds < 20; ++rounds) {
        const double next = round();
        if (next > best * 0.99) break;
        best = next;
    }
    warmed[bytes] = true;
    return best;
}

constexpr std::size_t RASTER_BYTES = static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT;

// The iterations of a benchmark timed in batches; the best batch gives the time of one.
class BestBatch {
public:
    explicit BestBatch(int perBatch) : perBatch_(perBatch) {}
    // Call once at the end of every iteration.
    void tick() {
        if (++count_ < perBatch_) return;
        const Clock::time_point now = Clock::now();
        best_ = std::min(best_, std::chrono::duration<double, std::nano>(now - start_).count() / perBatch_);
        start_ = now;
        count_ = 0;
    }
    double nanoseconds() const { return best_; }

private:
    int perBatch_;
    int count_ = 0;
    Clock::time_point start_ = Clock::now();
    double best_ = 1e30;
};

// x_floor, and the two times it is the ratio of (best_ns, floor_ns), so a run can be read
// against another.
void reportRatio(benchmark::State& state, const BestBatch& timer, std::size_t floorBytes = RASTER_BYTES) {
    const double floor = floorNanoseconds(floorBytes);
    state.counters["x_floor"] = timer.nanoseconds() / floor;
    state.counters["best_ns"] = timer.nanoseconds();
    state.counters["floor_ns"] = floor;
}

void BM_RasterClearFloor(benchmark::State& state) {
    Screen s;
    BestBatch timer(200);
    for (auto _ : state) {
        std::memset(s.raster.data(), 0, s.raster.size());
        benchmark::ClobberMemory();
        timer.tick();
    }
    reportRatio(state, timer);
}
BENCHMARK(BM_RasterClearFloor);

void BM_CorridorFrame(benchmark::State& state) {
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m(platform);
    setGraphicsMode(m);
    CorridorState corridor{static_cast<std::int16_t>(state.range(0)),
                           static_cast<std::int16_t>(state.range(1)),
                           static_cast<std::int16_t>(state.range(2))};
    BestBatch timer(16);
    for (auto _ : state) {
        drawCorridorFrame(m, corridor);
        benchmark::ClobberMemory();
        timer.tick();
    }
    reportRatio(state, timer);
}
// The start (corner off the screen, four fills), a centred corner, corners left and right.
BENCHMARK(BM_CorridorFrame)->Args({1, 10, 10})->Args({4, 10, 10})->Args({7, 3, 15})->Args({10, 18, 2});

// One whole briefcase pass with the clock running: Coke makes 1,500 random draws, each of
// which reads the clock; Acid 50 draws and 50 small boxes.
void BM_BriefcasePass(benchmark::State& state) {
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m(platform);
    setGraphicsMode(m);
    const Inventory inventory = {5, 5, 5, 50, 10, 20};
    auto selection = static_cast<std::int16_t>(state.range(0));
    BestBatch timer(4);
    for (auto _ : state) {
        drawBriefcase(m, inventory, selection);
        benchmark::ClobberMemory();
        timer.tick();
    }
    reportRatio(state, timer);
}
BENCHMARK(BM_BriefcasePass)->Arg(1)->Arg(5)->Arg(9);

// The window's present path for a corridor frame: the raster through its palette, the letterbox
// border filled, and the frame scaled into the rest of a width x height window. Its floor is
// one memset of the window's pixels.
void BM_Present(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m(platform);
    setGraphicsMode(m);
    drawCorridorFrame(m, CorridorState{4, 10, 10});
    std::vector<std::uint32_t> frame(RASTER_BYTES);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
    FrameScaler scaler(SCREEN_WIDTH, SCREEN_HEIGHT);
    const Rect picture = letterbox(width, height);
    const auto pitch = static_cast<std::size_t>(width);
    BestBatch timer(4);
    for (auto _ : state) {
        convertFrame(m.screen, frame);
        for (int y = 0; y < height; ++y) {
            std::uint32_t* row = window.data() + static_cast<std::size_t>(y) * pitch;
            if (y < picture.y || y >= picture.y + picture.h) {
                std::fill(row, row + width, 0xFF000000u);
                continue;
            }
            std::fill(row, row + picture.x, 0xFF000000u);
            std::fill(row + picture.x + picture.w, row + width, 0xFF000000u);
        }
        scaler.scale(frame.data(), window.data() + static_cast<std::size_t>(picture.y) * pitch + picture.x,
                     pitch, picture.w, picture.h);
        benchmark::ClobberMemory();
        timer.tick();
    }
    reportRatio(state, timer, window.size() * sizeof(std::uint32_t));
}
BENCHMARK(BM_Present)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160});

}  // namespace

BENCHMARK_MAIN();
