// A long headless run of seeded random keys through the whole game: the intro, the corridor and
// the briefcase, every kind of key but x, then x. The run is followed from the keys alone
// (reference_game.h); every corridor frame the game shows must be a fresh drawCorridorFrame of the
// position the keys lead to, every briefcase item must come up, memory must not grow over
// the run, and the run must end with status 0.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "corridor_frame.h"
#include "game/corridor.h"
#include "game/flow.h"
#include "machine_fixture.h"
#include "reference_game.h"
#include "services/graphics.h"
#include "test_platforms.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORNHAM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNHAM_ASAN 1
#endif
#endif

#ifdef VORNHAM_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int KEYS = 100000;

// Bytes allocated and not yet freed. AddressSanitizer keeps freed blocks aside for a while,
// so under it the allocator's own count is the one that tells.
std::size_t allocatedBytes() {
#ifdef VORNHAM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The keys, drawn with the game's stage in mind: the intro gets a short line without the
// break keys, commas or quotes (so its Enter is always accepted); the corridor gets mostly arrows
// and now and then b; the briefcase mostly the arrows and Space, so that passes over Coke,
// the slowest picture, stay few while every item is still visited.
class KeyMaker {
public:
    explicit KeyMaker(std::uint32_t seed) : random_(seed) {}

    std::vector<ScriptStep> make() {
        std::vector<ScriptStep> steps;
        reference::Game game;
        for (int i = 0; i < KEYS; ++i) {
            const KeyEvent k = next(game, i);
            game.key(k);
            steps.emplace_back(k);
        }
        // Back to the corridor from the briefcase, if need be, for the x that ends the game.
        while (game.stage == reference::Game::Stage::briefcase) {
            const KeyEvent k = game.selection == 9 ? KeyEvent::character(' ') : KeyEvent::extended(75);
            game.key(k);
            steps.emplace_back(k);
        }
        steps.emplace_back(KeyEvent::character('x'));
        return steps;
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Any key at all but x and X (and, at the intro, the breaks, commas and quotes).
    KeyEvent anyKey() {
        for (;;) {
            KeyEvent k;
            switch (below(6)) {
                case 0: k = KeyEvent::breakKey(); break;
                case 1: k = KeyEvent::extended(static_cast<std::uint8_t>(below(256))); break;
                case 2:
                    k = KeyEvent{KeyEvent::Kind::key, below(2) ? std::uint8_t{224} : std::uint8_t{240},
                                 static_cast<std::uint8_t>(below(256))};
                    break;
                default: k = KeyEvent::character(static_cast<std::uint8_t>(1 + below(255))); break;
            }
            if (k.code != 'x' && k.code != 'X') return k;
        }
    }

    KeyEvent introKey(int i) {
        if (i >= 30) return KeyEvent::character(13);
        for (;;) {
            const KeyEvent k = anyKey();
            const bool ends = k.kind == KeyEvent::Kind::ctrlBreak ||
                              (!reference::isExtended(k) && k.code == 3);
            if (!ends && k.code != ',' && k.code != '"') return k;
        }
    }

    KeyEvent arrow() {
        constexpr std::array<std::uint8_t, 4> ARROWS = {72, 80, 75, 77};
        return KeyEvent::extended(ARROWS[static_cast<std::size_t>(below(4))]);
    }

    KeyEvent next(const reference::Game& game, int i) {
        using Stage = reference::Game::Stage;
        const int roll = below(1000);
        switch (game.stage) {
            case Stage::intro: return introKey(i);
            case Stage::corridor:
                if (roll < 4) return KeyEvent::character(roll < 2 ? 'b' : 'B');
                if (roll < 800) return arrow();
                return anyKey();
            default:
                // From Coke, Left goes straight to Exit; Right walks along the items.
                if (roll < 450) return KeyEvent::extended(75);
                if (roll < 800) return KeyEvent::extended(77);
                if (roll < 950) return KeyEvent::character(' ');
                return anyKey();
        }
    }

    std::mt19937 random_;
};

// Follows the game from the keys it hands out and checks each corridor frame when the game
// waits with it on the screen.
class CorridorWatch final : public ForwardingPlatform {
public:
    explicit CorridorWatch(Platform& inner) : ForwardingPlatform(inner) {}

    std::optional<KeyEvent> nextKey(Wait wait) override {
        std::optional<KeyEvent> key = inner().nextKey(wait);
        if (key) {
            if (game_.stage == reference::Game::Stage::briefcase) items_.insert(game_.selection);
            game_.key(*key);
            if (game_.stage == reference::Game::Stage::ended) memoryAtEnd_ = allocatedBytes();
        }
        return key;
    }

    void present(const Picture& screen) override {
        inner().present(screen);
        if (game_.stage != reference::Game::Stage::corridor) return;
        if (!drawn_ || !(*drawn_ == game_.corridor)) {
            expected_ = &fresh_.of(game_.corridor, game_.keyRow);
            drawn_ = game_.corridor;
        }
        // Taken once this check has drawn its own first frame too.
        if (!firstFrameSeen_) {
            firstFrameSeen_ = true;
            memoryAfterFirstFrame_ = allocatedBytes();
        }
        ++frames_;
        // memcmp rather than the arrays' own comparison, which is slow in an unoptimised build.
        if (std::memcmp(screen.raster.data(), expected_->raster.data(), screen.raster.size()) != 0 ||
            screen.palette != expected_->palette)
            ++wrongFrames_;
    }

    const reference::Game& game() const { return game_; }
    int frames() const { return frames_; }
    int wrongFrames() const { return wrongFrames_; }
    const std::set<int>& items() const { return items_; }
    std::size_t memoryAfterFirstFrame() const { return memoryAfterFirstFrame_; }
    std::size_t memoryAtEnd() const { return memoryAtEnd_; }

private:
    reference::Game game_;
    CorridorFrames fresh_;
    const Screen* expected_ = nullptr;
    std::optional<CorridorState> drawn_;
    bool firstFrameSeen_ = false;
    int frames_ = 0;
    int wrongFrames_ = 0;
    std::set<int> items_;
    std::size_t memoryAfterFirstFrame_ = 0;
    std::size_t memoryAtEnd_ = 0;
};

}  // namespace

TEST(RandomPlay, EveryCorridorFrameIsTheFrameOfThePositionTheKeysLeadTo) {
    auto run =
        std::make_unique<ScriptedMachine>(ScriptedRun{KeyMaker(20240607).make(), TimeOfDay{12, 0, 0, 0}});
    CorridorWatch watch(run->platform);
    auto m = std::make_unique<Machine>(watch);

    startProgram(*m);
    EXPECT_EQ(m->faultNumber, 0);
    EXPECT_EQ(run->platform.stepsLeft(), 0u) << "the run ended before the last key";
    EXPECT_EQ(watch.game().stage, reference::Game::Stage::ended);
    EXPECT_GT(watch.frames(), KEYS / 2);
    EXPECT_EQ(watch.wrongFrames(), 0) << "of " << watch.frames() << " corridor frames";
    EXPECT_EQ(watch.items(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    const auto grown = static_cast<long long>(watch.memoryAtEnd()) -
                       static_cast<long long>(watch.memoryAfterFirstFrame());
    RecordProperty("corridor_frames", std::to_string(watch.frames()));
    RecordProperty("memory_after_first_frame", std::to_string(watch.memoryAfterFirstFrame()));
    RecordProperty("memory_at_end", std::to_string(watch.memoryAtEnd()));
    EXPECT_LE(grown, 1 << 20) << "bytes allocated after the first frame: " << watch.memoryAfterFirstFrame()
                              << ", at the end: " << watch.memoryAtEnd();
}
