#pragma once
// A recorded round replayed through the terminal host's frame writer: the
// cells as they stand, and the writer's state after the last frame.

#include <cstdint>
#include <string>

#include "bench/round_recording.h"
#include "console/host/terminal/frame_writer.h"

struct RoundReplay {
    uint8_t Cells[RoundBytes] = {};
    FrameSettings Settings{.BackgroundErase = true};
    TerminalFrame Frame;
    std::string Out;  // the last frame's bytes
};

// Renders the round's first screen onto a terminal that shows nothing.
void StartReplay(RoundReplay& replay, const RecordedRound& round);
// Renders the cells as they stand now; Out holds this frame's bytes alone.
void RenderReplayFrame(RoundReplay& replay);
