#include "tests/support/program_state.h"

#include "console/console.h"
#include "console/heap.h"
#include "console/host/headless/headless_host.h"
#include "toolkit/screen/toolkit_globals.h"

void ResetProgramState()
{
    ResetHeadlessHost();
    ResetConsole();
    ResetHeap();
    ResetToolkitGlobals();
}
