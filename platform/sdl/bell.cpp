// The bell.
#include "platform/sdl/bell.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <cstdint>
#include <vector>

#include "platform/display/bell_tone.h"

namespace {

// Long enough for the device's own buffer to drain after the last queued sample.
constexpr int DRAIN_MS = 150;
constexpr int LOOK_MS = 10;

// Sleeps in short steps until `done` holds or `stop` is set.
template <typename Done>
void waitUntil(const std::atomic<bool>& stop, Done done) {
    while (!stop && !done()) SDL_Delay(LOOK_MS);
}

// ALSA's library writes what it finds wrong (no sound card, a device its configuration does
// not know) straight to standard error: eight lines in the player's terminal for a bell that
// only stays silent. This handler takes them instead; it is the library's one handler for the
// whole process, and SDL's sound goes through the same library.
void ignoreAlsaComplaint(const char*, int, const char*, int, const char*, ...) {}

bool playBeep(const std::atomic<bool>& stop) {
    snd_lib_error_set_handler(ignoreAlsaComplaint);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    std::vector<std::int16_t> wave = bellTone(have.freq);
    SDL_QueueAudio(device, wave.data(), static_cast<Uint32>(wave.size() * sizeof wave[0]));
    SDL_PauseAudioDevice(device, 0);
    waitUntil(stop, [device] { return SDL_GetQueuedAudioSize(device) == 0; });
    const Uint32 drained = SDL_GetTicks() + DRAIN_MS;
    waitUntil(stop, [drained] { return SDL_TICKS_PASSED(SDL_GetTicks(), drained); });
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

// The beep on its own thread, which ends with it: SDL keeps data of its own for each thread it
// is called on (the last error, for one), and frees it by itself only for threads it started.
bool sdlBeep(const std::atomic<bool>& stop) {
    const bool heard = playBeep(stop);
    SDL_TLSCleanup();
    return heard;
}

}  // namespace

Bell::Bell() : Bell(sdlBeep) {}

Bell::Bell(Beep beep) : beep_(std::move(beep)) {}

Bell::~Bell() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void Bell::ring() {
    ++rings_;
    if (unavailable_ || sounding_) return;
    // The last beep's thread has finished: sounding_ is cleared as its very last step.
    if (thread_.joinable()) thread_.join();
    sounding_ = true;
    thread_ = std::thread([this] {
        if (!beep_(stop_)) unavailable_ = true;
        sounding_ = false;
    });
}
