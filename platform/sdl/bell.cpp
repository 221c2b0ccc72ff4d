// The bell.
#include "platform/sdl/bell.h"

#include <cstdint>
#include <vector>

#include "platform/bell_tone.h"

namespace {

// Long enough for the device's own buffer to drain after the last queued sample.
constexpr auto CLOSE_MARGIN = std::chrono::milliseconds(150);

}  // namespace

Bell::~Bell() { close(); }

bool Bell::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    std::vector<std::int16_t> wave = bellTone(have.freq);
    SDL_QueueAudio(device_, wave.data(), static_cast<Uint32>(wave.size() * sizeof wave[0]));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Bell::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void Bell::ring(TimePoint now) {
    ++rings_;
    if (unavailable_ || device_ != 0) return;
    if (!open()) {
        unavailable_ = true;
        return;
    }
    soundingUntil_ = now + std::chrono::milliseconds(BELL_TONE_MS) + CLOSE_MARGIN;
}

void Bell::settle(TimePoint now) {
    if (device_ == 0 || now < soundingUntil_) return;
    if (SDL_GetQueuedAudioSize(device_) == 0) {
        close();
        return;
    }
    // A device that plays slower than the clock: look again a little later.
    soundingUntil_ = now + CLOSE_MARGIN;
}

std::optional<Bell::TimePoint> Bell::deadline() const {
    if (device_ == 0) return std::nullopt;
    return soundingUntil_;
}
