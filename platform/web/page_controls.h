// What the page sends the run besides keyboard events, and what it asks of it: the states of
// game pads and of the on-screen arrows (a D-pad drawn on the page), turned into keys; where
// the picture goes in the page's area; and the picture as a PNG file to download. The page
// calls them by the exported names vornham_pad, vornham_screenshot and vornham_fit
// (page_controls.cpp); the on-screen keys other than the arrows, and the device's keyboard,
// come as keyboard events.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input/gamepad.h"

class WebPlatform;

// Where a pad state comes from: the device's game pads (all of them as one), or the arrows
// drawn on a touch screen. Each keeps its own held buttons and repeat.
enum class PadSource { pads = 0, screen = 1 };
inline constexpr std::size_t PAD_SOURCE_COUNT = 2;

class PageControls {
public:
    // Tells the page where to send; from the destructor on it sends nothing here.
    explicit PageControls(WebPlatform& platform);
    ~PageControls();
    PageControls(const PageControls&) = delete;
    PageControls& operator=(const PageControls&) = delete;

    // A pad as sampled at `nowMs` (the page's clock, milliseconds): bit i of `buttons` is
    // button i of the browser's "standard" layout, the stick's axes run -1..1. Its keys go
    // to the platform's queue. Returns when a held direction next repeats (the page's
    // clock), or a negative number when none is held. The first key from a game pad puts
    // the line saying what its buttons do under the picture.
    double padState(PadSource source, std::uint32_t buttons, float stickX, float stickY, double nowMs);
    // Hands the page the picture shown last, as the PNG file at 4:3 that Print Screen saves
    // natively by default (encodeShapedPng), named as there; nothing before the first picture.
    void saveScreenshot() const;

private:
    WebPlatform& platform_;
    std::array<PadKeys, PAD_SOURCE_COUNT> pads_;
    bool hintShown_ = false;
};
