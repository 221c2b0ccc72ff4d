// The window's voice on Linux: speech-dispatcher, through its client library loaded only when
// speech is first turned on, so that neither the program nor a window without speech maps it.
#pragma once

#include <memory>
#include <string>

#include "platform/window/speech.h"

// A connection to speech-dispatcher (at SPEECHD_ADDRESS when that is set, else its own
// socket, which the library may start the service for); nullptr with why in `error` when the
// library is not installed or no service answers.
std::unique_ptr<Speech> openSpeechDispatcher(std::string& error);
