// The window's voice on Windows: SAPI's ISpVoice, speaking while the game goes on.
#pragma once

#include <memory>
#include <string>

#include "platform/window/speech.h"

// The system's default voice; nullptr with why in `error` when SAPI has none to give.
std::unique_ptr<Speech> openSapiSpeech(std::string& error);
