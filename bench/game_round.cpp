#include "bench/game_round.h"

#include <algorithm>

#include "game/bug_movement.h"
#include "game/game_state.h"
#include "game/player.h"
#include "game/round_loop.h"
#include "game/title_screen.h"

constexpr int PromptBugLimit = 24;

// The extra slots are placed the way SetUpRound places its own, so a round
// with many bugs looks like one that multiplied up to them.
static void AddBugs(int bugCount)
{
    GameStateRecord& game = GameState;
    for (int i = game.BugCount + 1; i <= bugCount; ++i) {
        bool taken;
        do {
            game.BugX[i] = int16_t(RandomBelow(76) + 3);
            game.BugY[i] = int16_t(RandomBelow(21) + 3);
            taken = false;
            for (int j = 1; j < i && !taken; ++j)
                taken = game.BugX[j] == game.BugX[i] && game.BugY[j] == game.BugY[i];
        } while (taken);
    }
    game.BugCount = int16_t(std::max<int>(game.BugCount, bugCount));
}

void StartBenchRound(int bugCount)
{
    bugCount = std::clamp(bugCount, 1, BugSlotCount);
    DrawTitleScreen();
    GameState.BugCount = int16_t(std::min(bugCount, PromptBugLimit));
    SetUpRound();
    AddBugs(bugCount);
}

bool PlayTick()
{
    const GameStateRecord& game = GameState;
    const int bugsThisTick = game.BugCount;
    for (int i = 1; i <= bugsThisTick; ++i) {
        StepBug(i);
        if (PollKeys()) return true;
        DelayMs(game.SlowDown);
    }
    FinishTick();
    return false;
}
