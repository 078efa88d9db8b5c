#include <emscripten/emscripten.h>

#include "console/console.h"
#include "game/game_state.h"
#include "game/program_start.h"

// The game on a web page, which has no command line: it starts at once.
int main() { RunProgram(); }

// Which of the game's controls the page shows follows what the program is
// doing, as web_controls.json asks here: a round's while bugs are on the
// playfield, the bug-count prompt's otherwise (the prompt sets the count to 0
// before it waits for the answer).
extern "C" EMSCRIPTEN_KEEPALIVE int WebGameInRound() { return GameState.BugCount > 0 ? 1 : 0; }

// The benchmarks set the pauses a round asked for against the time it took.
extern "C" EMSCRIPTEN_KEEPALIVE double WebGameAskedPauseMs() { return double(Console.AskedPauseMs); }
