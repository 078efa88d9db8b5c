#include "bench/round_replay.h"

#include <cstring>

void StartReplay(RoundReplay& replay, const RecordedRound& round)
{
    std::memcpy(replay.Cells, round.Start, RoundBytes);
    replay.Frame = TerminalFrame{};
    RenderReplayFrame(replay);
}

void RenderReplayFrame(RoundReplay& replay)
{
    replay.Out.clear();
    RenderFrame(replay.Settings, replay.Frame, replay.Cells, 1, 1, false, replay.Out);
}
