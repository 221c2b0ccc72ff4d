// SAPI through COM on the game's thread: each text spoken asynchronously, an interrupting one
// purging what is still queued.
#include "platform/win32/sapi_speech.h"

#include <windows.h>

#include <sapi.h>

#include <cstdio>

#include "platform/win32/text.h"

namespace {

std::string comError(const char* what, HRESULT result) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lx)", what, static_cast<unsigned long>(result));
    return text;
}

class SapiSpeech final : public Speech {
public:
    // `uninitialise`: this object's CoInitializeEx took, and is to be undone.
    SapiSpeech(ISpVoice* voice, bool uninitialise) : voice_(voice), uninitialise_(uninitialise) {}
    SapiSpeech(const SapiSpeech&) = delete;
    SapiSpeech& operator=(const SapiSpeech&) = delete;
    ~SapiSpeech() override {
        voice_->Release();
        if (uninitialise_) CoUninitialize();
    }

    bool say(const std::string& text, bool interrupt, std::string& error) override {
        const std::wstring wide = widen(text);
        DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
        if (interrupt) flags |= SPF_PURGEBEFORESPEAK;
        const HRESULT result = voice_->Speak(wide.c_str(), flags, nullptr);
        if (SUCCEEDED(result)) return true;
        error = comError("SAPI's Speak", result);
        return false;
    }

private:
    ISpVoice* voice_;
    bool uninitialise_;
};

}  // namespace

std::unique_ptr<Speech> openSapiSpeech(std::string& error) {
    // The window's thread is the game's; a COM apartment already there is taken as it is.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool uninitialise = SUCCEEDED(init);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        error = comError("COM's CoInitializeEx", init);
        return nullptr;
    }
    ISpVoice* voice = nullptr;
    const HRESULT made = CoCreateInstance(__uuidof(SpVoice), nullptr, CLSCTX_ALL, __uuidof(ISpVoice),
                                          reinterpret_cast<void**>(&voice));
    if (FAILED(made) || !voice) {
        if (uninitialise) CoUninitialize();
        error = "SAPI has no voice: " + comError("CoCreateInstance of SpVoice", made);
        return nullptr;
    }
    return std::make_unique<SapiSpeech>(voice, uninitialise);
}
