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

// Written without taking memory: it may be memory that ran out.
[[noreturn]] static void EndWithRunError(int code)
{
    char diagnostic[40];
    std::snprintf(diagnostic, sizeof diagnostic, "Runtime error %d", code);
    HostExit(code, diagnostic);
}

void RunError(int code)
{
    RunExitRoutines(code);
    EndWithRunError(code);
}

void OnRuntimeMemoryExhausted()
{
    // Memory that runs out again on the way out must not start it again.
    if (Console.RuntimeMemoryOut) EndWithRunError(RunErrorOutOfMemory);
    Console.RuntimeMemoryOut = true;
    RunError(RunErrorOutOfMemory);
}

void CheckBreak()
{
    if (!HostBreakPending()) return;
    HostTakeBreak();
    for (char character : std::string_view("^C\r\n")) PutConsoleByte(uint8_t(character));
    ExitProgram(255);
}
