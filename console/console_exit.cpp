#include <cstdio>

#include "console/console.h"
#include "console/console_internal.h"
#include "console/host/host.h"

static void RunExitRoutines(int code)
{
    Console.ExitCode = code;
    while (Console.ExitRoutine != nullptr) {
        const ExitRoutineRef routine = Console.ExitRoutine;
        Console.ExitRoutine = nullptr;
        routine();
    }
}

void ExitProgram(int code)
{
    RunExitRoutines(code);
    PresentScreen();
    HostExit(code, nullptr);
}

void RunError(int code)
{
    RunExitRoutines(code);
    char diagnostic[40];
    std::snprintf(diagnostic, sizeof diagnostic, "Runtime error %d", code);
    HostExit(code, diagnostic);
}

void CheckBreak()
{
    if (!HostBreakPending()) return;
    HostTakeBreak();
    for (char character : std::string_view("^C\r\n")) PutConsoleByte(uint8_t(character));
    ExitProgram(255);
}
