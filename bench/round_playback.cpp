// The round script played on the console, apart from the script itself so
// that benchmarks without a console can still make scripts.

#include <cstring>

#include "bench/round_script.h"
#include "console/console.h"

void ShowRoundStart(const RoundScript& script)
{
    std::memcpy(ScreenCells, script.Start, RoundBytes);
    SetCursorShape(0x20, 0);
    DelayMs(50);
}

void PlayRoundTurns(const RoundScript& script)
{
    for (const RoundTurn& turn : script.Turns) {
        ApplyChange(ScreenCells, turn.Left);
        ApplyChange(ScreenCells, turn.Entered);
        for (int pause = 0; pause < turn.Pauses; ++pause) {
            KeyWaiting();
            DelayMs(1);
        }
    }
}
