// The bell on Windows.
#include "platform/win32/bell.h"

#include "platform/host/windows_api.h"
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <cstdint>
#include <vector>

#include "platform/display/bell_tone.h"

namespace {

constexpr DWORD RATE = 48000;
// How long the worker waits for the device to report the beep played, beyond its length.
constexpr DWORD DRAIN_MARGIN_MS = 500;

// One beep: the device opened, the samples played to their end, the device closed.
void playTone(const std::vector<std::int16_t>& wave, HANDLE done) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = RATE;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = RATE * 2;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR)
        return;
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(const_cast<std::int16_t*>(wave.data()));
    header.dwBufferLength = static_cast<DWORD>(wave.size() * sizeof wave[0]);
    ResetEvent(done);  // opening the device signals it once
    if (waveOutPrepareHeader(device, &header, sizeof header) == MMSYSERR_NOERROR) {
        if (waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR)
            while ((header.dwFlags & WHDR_DONE) == 0 &&
                   WaitForSingleObject(done, BELL_TONE_MS + DRAIN_MARGIN_MS) == WAIT_OBJECT_0) {
            }
        waveOutReset(device);
        waveOutUnprepareHeader(device, &header, sizeof header);
    }
    waveOutClose(device);
}

}  // namespace

Win32Bell::~Win32Bell() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void Win32Bell::ring() {
    ++rings_;
    if (sounding_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void Win32Bell::run() {
    const std::vector<std::int16_t> wave = bellTone(static_cast<int>(RATE));
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_) break;
        pending_ = false;
        sounding_ = true;
        lock.unlock();
        if (done) playTone(wave, done);
        lock.lock();
        sounding_ = false;
    }
    if (done) CloseHandle(done);
}
