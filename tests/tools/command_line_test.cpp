// The command line of the three programs: what the options ask for, case by
// case, and the real executables answering them with their exit statuses.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tools/command_line/command_line.h"

namespace {

constexpr ProgramUsage NoOperands{"crawlywobblers", "Usage: crawlywobblers\n", 0};
constexpr ProgramUsage TwoOperands{"make-help", "Usage: make-help SOURCE OUTPUT\n", 2};

struct AnswerCase {
    const char* Name;
    const ProgramUsage* Usage;
    std::vector<std::string_view> Arguments;
    int Status;
    std::string Output;
    std::string Errors;
    std::vector<std::string> Operands;
};

void PrintTo(const AnswerCase& item, std::ostream* out) { *out << item.Name; }

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, GivesTheStatusTheTextsAndTheOperands)
{
    const AnswerCase& item = GetParam();
    const CommandLineAnswer answer = AnswerCommandLine(item.Arguments, *item.Usage);
    EXPECT_EQ(answer.Status, item.Status);
    EXPECT_EQ(answer.Output, item.Output);
    EXPECT_EQ(answer.Errors, item.Errors);
    if (item.Status == CommandLineRun) {
        EXPECT_EQ(answer.Operands, item.Operands);
    }
}

const std::string GameVersion = "crawlywobblers " CRAWLY_VERSION "\n";
const std::string ToolVersion = "make-help (crawlywobblers) " CRAWLY_VERSION "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerTest,
    ::testing::Values(
        AnswerCase{"NothingRuns", &NoOperands, {}, CommandLineRun, "", "", {}},
        AnswerCase{"Help", &NoOperands, {"--help"}, 0, "Usage: crawlywobblers\n", "", {}},
        AnswerCase{"ShortHelp", &NoOperands, {"-h"}, 0, "Usage: crawlywobblers\n", "", {}},
        AnswerCase{"Version", &NoOperands, {"--version"}, 0, GameVersion, "", {}},
        AnswerCase{"ToolVersionNamesTheProject", &TwoOperands, {"--version"}, 0, ToolVersion, "", {}},
        AnswerCase{"FirstOptionDecides", &NoOperands, {"--version", "--help"}, 0, GameVersion, "", {}},
        AnswerCase{"UnknownOption", &NoOperands, {"--colour"}, 2, "",
                   "crawlywobblers: unknown option \"--colour\"\nUsage: crawlywobblers\n", {}},
        AnswerCase{"UnknownOptionBeforeHelp", &NoOperands, {"-x", "--help"}, 2, "",
                   "crawlywobblers: unknown option \"-x\"\nUsage: crawlywobblers\n", {}},
        AnswerCase{"UnknownArgument", &NoOperands, {"12"}, 2, "",
                   "crawlywobblers: unknown argument \"12\"\nUsage: crawlywobblers\n", {}},
        AnswerCase{"Operands", &TwoOperands, {"in.txt", "out.hlp"}, CommandLineRun, "", "", {"in.txt", "out.hlp"}},
        AnswerCase{"DashIsAnOperand", &TwoOperands, {"-", "out.hlp"}, CommandLineRun, "", "", {"-", "out.hlp"}},
        AnswerCase{"DoubleDashEndsTheOptions", &TwoOperands, {"--", "--help", "-x"}, CommandLineRun, "", "",
                   {"--help", "-x"}},
        AnswerCase{"HelpAfterOperands", &TwoOperands, {"in.txt", "--help"}, 0, "Usage: make-help SOURCE OUTPUT\n",
                   "", {}},
        AnswerCase{"TooFewOperands", &TwoOperands, {"in.txt"}, 2, "",
                   "make-help: takes 2 arguments, but was given 1\nUsage: make-help SOURCE OUTPUT\n", {}},
        AnswerCase{"TooManyOperands", &TwoOperands, {"a", "b", "c"}, 2, "",
                   "make-help: takes 2 arguments, but was given 3\nUsage: make-help SOURCE OUTPUT\n", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Program {
    const char* TestName;
    const char* Name;
    const char* Path;
    const char* Synopsis;   // the usage's first line
    const char* Manual;     // where the usage says the manual page is
};

void PrintTo(const Program& item, std::ostream* out) { *out << item.Name; }

class ProgramTest : public ::testing::TestWithParam<Program> {};

bool StartsWith(const std::string& text, std::string_view start) { return text.rfind(start, 0) == 0; }

TEST_P(ProgramTest, HelpPrintsTheUsageAndEndsWithZero)
{
    for (const char* option : {"--help", "-h"}) {
        const CommandResult finished = RunCommand({GetParam().Path, option});
        EXPECT_EQ(finished.Status, 0) << option;
        EXPECT_TRUE(StartsWith(finished.Output, GetParam().Synopsis)) << finished.Output;
        EXPECT_NE(finished.Output.find(GetParam().Manual), std::string::npos) << "says where the manual is";
        EXPECT_EQ(finished.Errors, "");
        for (char character : finished.Output)
            EXPECT_TRUE(character == '\n' || (character >= ' ' && character < 0x7F)) << "plain ASCII, any locale";
    }
}

TEST_P(ProgramTest, VersionPrintsTheNameAndTheBuildsVersion)
{
    const CommandResult finished = RunCommand({GetParam().Path, "--version"});
    EXPECT_EQ(finished.Status, 0);
    const std::string name = GetParam().Name;
    const std::string expected =
        name == "crawlywobblers" ? GameVersion : name + " (crawlywobblers) " CRAWLY_VERSION "\n";
    EXPECT_EQ(finished.Output, expected);
    EXPECT_EQ(finished.Errors, "");
}

TEST_P(ProgramTest, AnUnknownOptionPrintsTheUsageOnStandardErrorAndEndsWithTwo)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"-v"}, {"--help=yes"}, {"-", "x", "y"}}) {
        std::vector<std::string> command{GetParam().Path};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const CommandResult finished = RunCommand(command);
        EXPECT_EQ(finished.Status, 2) << arguments[0];
        EXPECT_EQ(finished.Output, "") << arguments[0];
        EXPECT_TRUE(StartsWith(finished.Errors, std::string(GetParam().Name) + ": ")) << finished.Errors;
        EXPECT_NE(finished.Errors.find(GetParam().Synopsis), std::string::npos) << finished.Errors;
    }
}

TEST_P(ProgramTest, AnAnswerThatCannotBeWrittenEndsWithOne)
{
    const CommandResult finished = RunCommand({GetParam().Path, "--help"}, {}, "/dev/full");
    EXPECT_EQ(finished.Status, 1);
    EXPECT_NE(finished.Errors.find("cannot write"), std::string::npos) << finished.Errors;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramTest,
    ::testing::Values(Program{"Game", "crawlywobblers", CRAWLY_GAME, "Usage: crawlywobblers [--help | --version]\n",
                              "man -l docs/crawlywobblers.6"},
                      Program{"RecordCard", "record-card", CRAWLY_RECORD_CARD, "Usage: record-card [--help | --version]\n",
                              "man -l docs/record-card.1"},
                      Program{"MakeHelp", "make-help", CRAWLY_MAKE_HELP, "Usage: make-help SOURCE OUTPUT\n",
                              "man -l docs/make-help.1"}),
    [](const auto& info) { return std::string(info.param.TestName); });

std::string Lowered(std::string text)
{
    for (char& character : text) character = char(std::tolower(uint8_t(character)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The lines of text from the one after the line that starts with start up to
// the first line that ends (one that starts with end, or an empty one).
std::vector<std::string> LinesAfter(const std::string& text, std::string_view start, std::string_view end)
{
    std::vector<std::string> lines;
    std::istringstream input(text);
    bool inside = false;
    for (std::string line; std::getline(input, line);) {
        if (inside && (line.empty() || line.rfind(end, 0) == 0)) break;
        if (inside) lines.push_back(line);
        if (line.rfind(start, 0) == 0) inside = true;
    }
    return lines;
}

TEST(GameDocumentsTest, TheUsageTheManualPageAndTheReadmeNameTheSameKeys)
{
    std::set<std::string> usageKeys;
    for (const std::string& line : LinesAfter(RunCommand({CRAWLY_GAME, "--help"}).Output, "Keys in a round:", "Environment:"))
        usageKeys.insert(Lowered(Trimmed(line.substr(0, line.find("   ", 2)))));

    std::set<std::string> pageKeys;
    const std::vector<std::string> page =
        LinesAfter(ReadWholeFile(CRAWLY_BUILD_DIR "/docs/crawlywobblers.6"), ".SH KEYS", ".SH");
    for (size_t index = 0; index + 1 < page.size(); ++index) {
        if (page[index] != ".TP" || page[index + 1].rfind(".B ", 0) != 0) continue;
        std::string key = page[index + 1].substr(3);
        for (size_t at = key.find("\\-"); at != std::string::npos; at = key.find("\\-")) key.erase(at, 1);
        pageKeys.insert(Lowered(key));
    }

    std::set<std::string> readmeKeys;
    for (const std::string& line : LinesAfter(ReadWholeFile(CRAWLY_SOURCE_DIR "/README.md"), "| key | in a round |", "#"))
        if (line.rfind("| ", 0) == 0 && line.rfind("|---", 0) != 0)
            readmeKeys.insert(Lowered(Trimmed(line.substr(2, line.find('|', 2) - 2))));

    EXPECT_EQ(usageKeys.size(), 9U) << "the arrows, Enter, Space, Tab, F, K, Escape, Ctrl-C, Ctrl-Z";
    EXPECT_EQ(pageKeys, usageKeys) << "the manual page's KEYS";
    EXPECT_EQ(readmeKeys, usageKeys) << "the README's table of keys";
}

TEST(MakeHelpCommandLineTest, OperandsAfterTheOptionsEndStillBuildTheFile)
{
    const std::filesystem::path directory = MakeTemporaryFolder("crawly-make-help");
    ASSERT_FALSE(directory.empty());
    const std::filesystem::path source = directory / "-source.txt";
    std::ofstream(source) << "@topic 1\nHello\n";
    const std::string output = (directory / "out.hlp").string();
    const CommandResult finished = RunCommand({CRAWLY_MAKE_HELP, "--", source.string(), output});
    EXPECT_EQ(finished.Status, 0) << finished.Errors;
    EXPECT_EQ(std::filesystem::file_size(output), 2000U);
    std::filesystem::remove_all(directory);
}

}  // namespace
