// speech-dispatcher through libspeechd, looked up at run time.
#include "platform/sdl/speech_dispatcher.h"

#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <cctype>
#include <cstdlib>

namespace {

// The soname of the library's ABI, as Debian's libspeechd2 installs it.
constexpr const char* LIBRARY = "libspeechd.so.2";

// Owns both the library handle and the connection once constructed. The function types come from
// the header's declarations through decltype, which refers to the functions without calling them,
// so the program needs no link to the library; the calls go through the pointers given here.
class SpeechDispatcher final : public Speech {
public:
    using Open = decltype(&spd_open2);
    using Say = decltype(&spd_say);
    using Cancel = decltype(&spd_cancel);
    using Close = decltype(&spd_close);

    SpeechDispatcher(void* library, SPDConnection* connection, Say say, Cancel cancel, Close close)
        : library_(library), connection_(connection), say_(say), cancel_(cancel), close_(close) {}
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;
    ~SpeechDispatcher() override {
        // The connection goes first: close_ points into the library's code, which dlclose may
        // unmap.
        close_(connection_);
        dlclose(library_);
    }

    bool say(const std::string& text, bool interrupt, std::string& error) override {
        // Cancelling comes before the new text, or it could silence that too. Its result is not
        // looked at; only say_ decides what is returned.
        if (interrupt) cancel_(connection_);
        if (say_(connection_, SPD_TEXT, text.c_str()) >= 0) return true;
        error = "speech-dispatcher stopped answering";
        return false;
    }

private:
    void* library_;
    SPDConnection* connection_;
    Say say_;
    Cancel cancel_;
    Close close_;
};

}  // namespace

std::unique_ptr<Speech> openSpeechDispatcher(std::string& error) {
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not at a
    // later call. RTLD_LOCAL keeps the library's names out of other libraries' lookups.
    void* library = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = std::string("speech-dispatcher's library is not installed (") + dlerror() + ")";
        return nullptr;
    }
    auto open = reinterpret_cast<SpeechDispatcher::Open>(dlsym(library, "spd_open2"));
    auto say = reinterpret_cast<SpeechDispatcher::Say>(dlsym(library, "spd_say"));
    auto cancel = reinterpret_cast<SpeechDispatcher::Cancel>(dlsym(library, "spd_cancel"));
    auto close = reinterpret_cast<SpeechDispatcher::Close>(dlsym(library, "spd_close"));
    // All four are checked before a connection exists, so only the library needs undoing here.
    if (!open || !say || !cancel || !close) {
        error = std::string(LIBRARY) + " lacks a call this program needs";
        dlclose(library);
        return nullptr;
    }
    char* why = nullptr;
    SPDConnection* connection = open("vornham", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &why);
    if (!connection) {
        // The library's reason may end in a line break, and one line is all the player gets.
        std::string reason = why ? why : "";
        while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) reason.pop_back();
        for (char& c : reason)
            if (c == '\n') c = ' ';
        // With no reason the sentence ends without a colon; "refused\n" gives "speech-dispatcher
        // does not answer: refused".
        error = "speech-dispatcher does not answer" + (reason.empty() ? reason : ": " + reason);
        std::free(why);
        dlclose(library);
        return nullptr;
    }
    std::free(why);
    return std::make_unique<SpeechDispatcher>(library, connection, say, cancel, close);
}
