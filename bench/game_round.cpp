#include "bench/game_round.h"

#include <algorithm>

#include "game/game_state.h"
#include "game/round_loop.h"
#include "game/title_screen.h"

constexpr int PromptBugLimit = 24;

// The extra slots are placed the way SetUpRound places its own, so a round
// with many bugs looks like one that multiplied up to them.
static void AddBugs(int bugCount)
{
    for (int i = GameState.BugCount + 1; i <= bugCount; ++i) PlaceBug(i);
    GameState.BugCount = int16_t(std::max<int>(GameState.BugCount, bugCount));
}

void StartBenchRound(int bugCount)
{
    bugCount = std::clamp(bugCount, 1, BugSlotCount);
    DrawTitleScreen();
    GameState.BugCount = int16_t(std::min(bugCount, PromptBugLimit));
    SetUpRound();
    AddBugs(bugCount);
}
