#include "tests/support/program_state.h"

#include "console/console.h"
#include "console/heap.h"
#include "console/host/headless/headless_host.h"
#include "console/printer_channel.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/screen/toolkit_globals.h"

void ResetProgramState()
{
    ResetHeadlessHost();
    ResetConsole();
    ResetPrinterChannel();
    ResetHeap();
    ResetToolkitGlobals();
    ResetRecordData();
}
