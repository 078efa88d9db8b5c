#include "tests/support/program_state.h"

#include "console/host/headless/headless_host.h"
#include "game/program_reset.h"

void ResetProgramState()
{
    ResetHeadlessHost();
    ResetProgram();
}
