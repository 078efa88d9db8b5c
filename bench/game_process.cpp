#include "bench/game_process.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

constexpr int AnswerColumn = 56;
constexpr int PromptRow = 23;

[[noreturn]] void GiveUpBenchmark(const std::string& why)
{
    std::fprintf(stderr, "benchmark: %s\n", why.c_str());
    std::exit(2);
}

static bool PromptWaiting(const PtySession& session)
{
    const VtermScreen& screen = *session.Screen;
    return screen.AltScreen() && screen.CursorVisible() && screen.CursorColumn() == AnswerColumn &&
           screen.CursorRow() == PromptRow && screen.RowText(PromptRow, 30, 53) == "HOW MANY BUGS? (1 to 24)";
}

void StartGameProcess(PtySession& session, PtyAnswers answers)
{
    PtyOptions options;
    options.Program = CRAWLY_GAME;
    options.Answers = answers;
    StartPty(session, options);
    if (!WaitUntil(session, [&] { return PromptWaiting(session); })) GiveUpBenchmark("the game showed no prompt");
    if (answers == PtyAnswers::KeyboardProtocol &&
        !WaitUntil(session, [&] { return KeyboardProtocolDepth(session.Output) == 1; }))
        GiveUpBenchmark("the game never turned the keyboard protocol on");
}

void StartGameRound(PtySession& session, int bugs)
{
    SendBytes(session, std::to_string(bugs) + "\r");
    if (!WaitUntil(session, [&] { return session.Screen->RowText(25, 3, 16) == "ESCAPE to Exit"; }))
        GiveUpBenchmark("the round never started");
}

void EndGameProcess(PtySession& session)
{
    SendBytes(session, "\x1b");
    if (!WaitUntil(session, [&] { return PromptWaiting(session); })) GiveUpBenchmark("Escape did not end the round");
    SendBytes(session, "\r");
    if (!WaitForEnd(session) || session.Status.ExitCode != 0) GiveUpBenchmark("the game did not end with 0");
}

// A thread's voluntary context switches, from its status.
static int64_t VoluntarySwitches(const std::string& task)
{
    std::ifstream status(task + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size(), field) == 0) return std::stoll(line.substr(field.size()));
    }
    return 0;
}

// The first number of a thread's schedstat is its nanoseconds on the
// processor. Being put on one (the schedstat's third number) counts the
// times the scheduler took it off by force too, which are no wake-ups: the
// sleeps it chose are.
ProcessCpu ReadProcessCpu(pid_t pid)
{
    ProcessCpu cpu;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (directory == nullptr) GiveUpBenchmark("cannot read " + tasks);
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        int64_t runNs = 0;
        if (schedstat >> runNs) cpu.RunNs += runNs;
        cpu.WakeUps += VoluntarySwitches(task);
    }
    closedir(directory);
    return cpu;
}

