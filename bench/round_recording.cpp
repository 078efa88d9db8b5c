#include "bench/round_recording.h"

#include <cstring>

#include "bench/game_round.h"
#include "console/console.h"
#include "console/host/headless/headless_host.h"
#include "game/game_state.h"
#include "game/program_reset.h"
#include "game/program_start.h"

// The terminal host's frame interval, about 60 frames a second.
constexpr uint64_t FrameIntervalUs = 16667;

void StartHeadlessRound(int bugCount, uint64_t seed)
{
    ResetHeadlessHost();
    ResetProgram();
    InitBugTables();
    SeedRandom(seed);
    StartBenchRound(bugCount);
}

static std::vector<CellChange> ChangedCells(const uint8_t* shown, const uint8_t* now)
{
    std::vector<CellChange> changes;
    for (int offset = 0; offset < RoundBytes; offset += 2) {
        if (shown[offset] == now[offset] && shown[offset + 1] == now[offset + 1]) continue;
        const int cell = offset / 2;
        changes.push_back(CellChange{uint8_t(cell % 80 + 1), uint8_t(cell / 80 + 1), now[offset], now[offset + 1]});
    }
    return changes;
}

RecordedRound RecordRound(int bugs, int ticks, uint64_t seed)
{
    RecordedRound round;
    StartHeadlessRound(bugs, seed);
    round.BugsAtStart = GameState.BugCount;
    std::memcpy(round.Start, ScreenCells, RoundBytes);
    uint8_t shown[RoundBytes];
    std::memcpy(shown, ScreenCells, RoundBytes);
    uint64_t lastFrameUs = 0;
    // At every pause, as the host presents at every wait: a changed screen
    // goes out once a frame interval has passed since the last one.
    HeadlessHost.WaitHook = [&](HeadlessWait, unsigned) {
        round.BorerSeen = round.BorerSeen || GameState.BorerBug != 0;
        const uint64_t nowUs = HeadlessHost.ClockMs * 1000;
        if (nowUs < lastFrameUs + FrameIntervalUs) return;
        std::vector<CellChange> changes = ChangedCells(shown, ScreenCells);
        if (changes.empty()) return;
        std::memcpy(shown, ScreenCells, RoundBytes);
        lastFrameUs = nowUs;
        round.Frames.push_back(std::move(changes));
    };
    for (int tick = 0; tick < ticks; ++tick) {
        if (PlayTick()) break;
        ++round.Ticks;
    }
    HeadlessHost.WaitHook = nullptr;
    round.BugsAtEnd = GameState.BugCount;
    return round;
}
