// The keys a pad's bound buttons give through the shared pad mapping (platform/gamepad.h), as
// the pad tests of every host expect them.
#pragma once

#include "platform/platform.h"

inline constexpr KeyEvent UP = KeyEvent::extended(72);
inline constexpr KeyEvent DOWN = KeyEvent::extended(80);
inline constexpr KeyEvent LEFT = KeyEvent::extended(75);
inline constexpr KeyEvent RIGHT = KeyEvent::extended(77);
inline constexpr KeyEvent SPACE = KeyEvent::character(32);
inline constexpr KeyEvent ENTER = KeyEvent::character(13);
inline constexpr KeyEvent BRIEFCASE = KeyEvent::character('b');
inline constexpr KeyEvent EXIT = KeyEvent::character('x');
