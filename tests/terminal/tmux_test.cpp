// The probe inside tmux, with keys as tmux sends them to a program under its
// own terminal types. The exit status comes through a file the pane's shell
// writes, because tmux can be slow to report a dead pane's status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/probe_fixture.h"

extern char** environ;

namespace {

struct CommandResult {
    int ExitCode = -1;
    std::string Output;
};

CommandResult RunCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=xterm-256color"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("PATH=", 0) == 0 || text.rfind("HOME=", 0) == 0) environment.push_back(text);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(output[1]);
    CommandResult result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0) result.Output.append(buffer, size_t(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool TmuxInstalled() { return RunCommand({"tmux", "-V"}).ExitCode == 0; }

class TmuxTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string socket;
    std::string statusFile;

    void SetUp() override
    {
        if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& character : name) {
            if (character == '/') character = '_';
        }
        const std::string stem = "/tmp/crawly-tmux-" + std::to_string(getpid()) + "-" + name;
        socket = stem + ".sock";
        statusFile = stem + ".status";
        std::remove(statusFile.c_str());
    }

    void TearDown() override
    {
        if (socket.empty()) return;
        Tmux({"kill-server"});
        std::remove(socket.c_str());
        std::remove(statusFile.c_str());
    }

    CommandResult Tmux(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"tmux", "-u", "-f", "/dev/null", "-S", socket});
        return RunCommand(arguments);
    }

    std::vector<std::string> Capture()
    {
        std::vector<std::string> lines;
        std::istringstream text(Tmux({"capture-pane", "-p", "-t", "probe"}).Output);
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    bool WaitForCapture(const std::function<bool(const std::vector<std::string>&)>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PtyWaitTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition(Capture())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The key row once the probe has shown more than count keys, and the
    // count it shows.
    std::string KeyRowAfter(int& count)
    {
        std::string row;
        const int before = count;
        WaitForCapture([&](const std::vector<std::string>& lines) {
            if (lines.size() < size_t(ProbeKeyRow)) return false;
            row = lines[size_t(ProbeKeyRow - 1)];
            const size_t at = row.find("COUNT ");
            if (at == std::string::npos) return false;
            count = std::atoi(row.c_str() + at + 6);
            return count > before;
        });
        std::string shown = row.substr(0, row.find("  "));
        if (count > before + 1) shown += " (after " + std::to_string(count - before - 1) + " more keys)";
        return shown;
    }

    std::string StatusWritten()
    {
        std::string status;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PtyWaitTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream file(statusFile);
            if (std::getline(file, status) && !status.empty()) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }
};

struct TmuxKey {
    const char* Name;   // as send-keys names it
    const char* Shown;
};

constexpr TmuxKey TmuxKeys[] = {
    {"M-y", "KEY 0 21"},     {"M-p", "KEY 0 25"},     {"M-n", "KEY 0 49"},     {"F1", "KEY 0 59"},
    {"F4", "KEY 0 62"},      {"F6", "KEY 0 64"},      {"F8", "KEY 0 66"},      {"F10", "KEY 0 68"},
    {"Home", "KEY 0 71"},    {"Up", "KEY 0 72"},      {"PPage", "KEY 0 73"},   {"Left", "KEY 0 75"},
    {"Right", "KEY 0 77"},   {"End", "KEY 0 79"},     {"Down", "KEY 0 80"},    {"NPage", "KEY 0 81"},
    {"IC", "KEY 0 82"},      {"DC", "KEY 0 83"},      {"C-Left", "KEY 0 115"}, {"C-Right", "KEY 0 116"},
    {"Escape", "KEY 27"},    {"a", "KEY 97"},
};

TEST_P(TmuxTest, KeysAsTmuxSendsThemAndAZeroExit)
{
    const std::string command = std::string("'") + CRAWLY_CONSOLE_PROBE + "'; echo $? > '" + statusFile + "'";
    ASSERT_EQ(Tmux({"start-server", ";", "set-option", "-g", "default-terminal", GetParam(), ";",
                    "new-session", "-d", "-s", "probe", "-x", "80", "-y", "25", command})
                  .ExitCode,
              0);
    ASSERT_TRUE(WaitForCapture([](const std::vector<std::string>& lines) {
        return lines.size() >= size_t(ProbeKeyRow) && lines[size_t(ProbeTitleRow - 1)].find("CONSOLE PROBE") != std::string::npos;
    })) << "the probe's screen never showed";
    const std::vector<std::string> lines = Capture();
    EXPECT_NE(lines[size_t(ProbeGlyphTop - 1)].find("\u25BA\u25C4\u2195"), std::string::npos)
        << "glyphs 0x10 to 0x12 in " << lines[size_t(ProbeGlyphTop - 1)];

    int count = 0;
    for (const TmuxKey& key : TmuxKeys) {
        ASSERT_EQ(Tmux({"send-keys", "-t", "probe", "--", key.Name}).ExitCode, 0);
        EXPECT_EQ(KeyRowAfter(count), key.Shown) << key.Name;
    }
    Tmux({"send-keys", "-t", "probe", "--", "q"});
    EXPECT_EQ(StatusWritten(), "0");
}

INSTANTIATE_TEST_SUITE_P(DefaultTerminals, TmuxTest, ::testing::Values("screen", "tmux-256color"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& character : name) {
                                 if (character == '-') character = '_';
                             }
                             return name;
                         });

}  // namespace
