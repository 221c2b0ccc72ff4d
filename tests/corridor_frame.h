// The corridor frame a fresh machine draws for a position: what the corridor must show there.
// Shared by the tests and the fuzz targets, so it needs no test framework.
#pragma once

#include "game/corridor.h"
#include "services/graphics.h"
#include "services/machine.h"
#include "test_platforms.h"

// A machine of its own in the graphics mode, which draws the frames asked for; its storage is
// kept from one frame to the next.
class CorridorFrames {
public:
    CorridorFrames() { setGraphicsMode(machine_); }
    CorridorFrames(const CorridorFrames&) = delete;
    CorridorFrames& operator=(const CorridorFrames&) = delete;

    // The frame of `state`, with the line editor's function-key row shown or not; valid until
    // the next call.
    const Screen& of(const CorridorState& state, bool functionKeyRow = false) {
        machine_.screen.functionKeyRow = functionKeyRow;
        drawCorridorFrame(machine_, state);
        return machine_.screen;
    }

private:
    NullPlatform host_;
    Machine machine_{host_};
};
