// The toolkit as a program outside this tree meets it: installed into a
// prefix of its own with make install-toolkit's script, every installed
// header compiling from the installed tree alone, and examples/first_form,
// copied out of the tree, built against the install with find_package, with
// pkg-config and with nothing but the compiler and pkg-config's flags, each
// run on a real terminal: its form, the "Save changes?" question with its
// help page from the help file the installed make-help made, "Print the
// form?" and the printout; its own check on the installed headless host;
// the first program of docs/toolkit.md as the page writes it; the package's
// version rule; then the uninstall leaves the prefix empty.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/terminal/pty_session.h"
#include "tests/terminal/terminal_checks.h"

namespace {

namespace fs = std::filesystem;

const std::string SourceDir = CRAWLY_SOURCE_DIR;
const std::string BuildDir = CRAWLY_BUILD_DIR;
// The flags the toolkit's libraries were built with that a program linking
// them needs too: the sanitizers' runtime, in a sanitizer build.
const std::string ConsumerFlags = CRAWLY_CONSUMER_FLAGS;
// The example builds as cleanly as the tree.
const std::string WarningFlags = "-Wall -Wextra -Wpedantic -Werror";

constexpr std::string_view KeyDown = "\x1b[B";
constexpr std::string_view KeyEscape = "\x1b";
constexpr std::string_view KeyF1 = "\x1bOP";
constexpr std::string_view FormKeys = "Up/Down/Enter=field  F10=keep  Esc=leave  Alt-P=print  F6=clear";
constexpr int FieldColumn = 16;

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream input(text);
    std::vector<std::string> words;
    for (std::string word; input >> word;) words.push_back(word);
    return words;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words) joined += word + " ";
    return joined;
}

class FirstFormTest : public ::testing::Test {
protected:
    fs::path Folder;
    fs::path Prefix;   // the install's prefix
    fs::path Record;   // the install's record, a folder of the build tree's own
    fs::path Source;   // the example, copied out of the tree
    fs::path StartDirectory = fs::current_path();
    PtySession Session;

    void SetUp() override
    {
        Folder = MakeTemporaryFolder("crawly-first-form");
        ASSERT_FALSE(Folder.empty());
        Prefix = Folder / "prefix";
        Source = Folder / "first_form";
        fs::copy(SourceDir + "/examples/first_form", Source);
        const fs::path records = fs::path(BuildDir) / "install-test-records";
        fs::create_directories(records);
        std::string pattern = (records / "first-form-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Record = pattern;
        const CommandResult installed = Script({"install", BuildDir, Prefix.string(), "toolkit"});
        ASSERT_EQ(installed.Status, 0) << installed.Errors;
    }

    void TearDown() override
    {
        fs::current_path(StartDirectory);
        const CommandResult removed = Script({"uninstall", BuildDir});
        EXPECT_EQ(removed.Status, 0) << removed.Errors;
        EXPECT_FALSE(fs::exists(Prefix)) << "the uninstall takes every file and folder the install made";
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
        fs::remove_all(Record, ignored);
    }

    CommandResult Script(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command{SourceDir + "/tools/install.sh"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunCommand(command, {"DESTDIR=", "CRAWLY_INSTALL_RECORD=" + Record.string()});
    }

    std::vector<std::string> PkgConfigEnvironment() const
    {
        return {"PKG_CONFIG_PATH=" + (Prefix / "lib/pkgconfig").string()};
    }

    // Configures and builds the example in build with CMake and the extra
    // options; true when the program and its help file were made.
    [[nodiscard]] bool BuildWithCMake(const fs::path& build, const std::vector<std::string>& options,
                                      const std::vector<std::string>& environment = {},
                                      const std::string& program = "first-form") const
    {
        std::vector<std::string> configure{"cmake", "-S", Source.string(), "-B", build.string(),
                                           "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                                           "-DCMAKE_CXX_FLAGS=" + WarningFlags + " " + ConsumerFlags};
        configure.insert(configure.end(), options.begin(), options.end());
        const CommandResult configured = RunCommand(configure, environment);
        EXPECT_EQ(configured.Status, 0) << configured.Output << configured.Errors;
        if (configured.Status != 0) return false;
        const CommandResult built = RunCommand({"cmake", "--build", build.string()}, environment);
        EXPECT_EQ(built.Status, 0) << built.Output << built.Errors;
        // Nothing of this tree reaches the program: no header, library or
        // tool is taken from the source or the build tree.
        const std::string commands = ReadWholeFile((build / "compile_commands.json").string()) +
                                     ReadWholeFile((build / ("CMakeFiles/" + program + ".dir/link.txt")).string());
        EXPECT_EQ(commands.find(SourceDir), std::string::npos) << commands;
        EXPECT_EQ(commands.find(BuildDir), std::string::npos) << commands;
        return built.Status == 0 && fs::exists(build / "quarro.hlp");
    }

    // The form's own check, on the installed headless host.
    static void RunTheFormsCheck(const fs::path& build)
    {
        const CommandResult checked = RunCommand({"ctest", "--test-dir", build.string(), "--output-on-failure"});
        EXPECT_EQ(checked.Status, 0) << checked.Output << checked.Errors;
        EXPECT_NE(checked.Output.find("100% tests passed, 0 tests failed out of 1"), std::string::npos) << checked.Output;
    }

    std::string Text(int row, int first, int last) const { return Session.Screen->RowText(row, first, last); }
    bool Shows(int row, int column, std::string_view text) const { return ShowsText(Session, row, column, text); }
    [[nodiscard]] bool Press(std::string_view keys, int row, int column, std::string_view text)
    {
        return PressAndSee(Session, keys, row, column, text);
    }

    // The form on a terminal, from its folder: two fields typed, Escape's
    // question and its help page, the form kept and printed.
    void PlayTheForm(const fs::path& program)
    {
        fs::current_path(program.parent_path());
        PtyOptions options;
        options.Program = program.string();
        StartPty(Session, options);
        ASSERT_TRUE(WaitUntil(Session, [&] { return Shows(25, 1, FormKeys); })) << Text(25, 1, 80);
        EXPECT_TRUE(Shows(1, 2, "First form"));
        EXPECT_TRUE(Shows(1, 65, "screenkit " CRAWLY_VERSION)) << "the version of the installed headers";
        EXPECT_TRUE(Shows(7, 8, "Name:"));

        ASSERT_TRUE(Press("Ada Lovelace", 7, FieldColumn, "Ada Lovelace"));
        SendBytes(Session, KeyDown);
        ASSERT_TRUE(Press("555 0101", 9, FieldColumn, "555 0101"));
        ASSERT_TRUE(Press(KeyEscape, 11, 27, "Save changes?")) << Text(11, 1, 80);
        EXPECT_TRUE(Shows(25, 1, "Y=yes   N=no   F1=help")) << "the question's keys on the program's key line";
        ASSERT_TRUE(Press(KeyF1, 4, 1, "The Phone field: a number to call, up to 20 characters."))
            << "the Phone field's page: " << Text(4, 1, 80);
        EXPECT_TRUE(Shows(6, 1, "Up goes back to the Name field, Down or Enter on to the City field."));
        ASSERT_TRUE(Press("x", 11, 27, "Save changes?"));
        ASSERT_TRUE(Press("y", 11, 27, "Print the form?"));
        SendBytes(Session, "y");
        ASSERT_TRUE(WaitForEnd(Session));
        EXPECT_TRUE(Session.Status.Exited);
        EXPECT_EQ(Session.Status.ExitCode, 0);
        ExpectTerminalRestored(Session, "after the form was kept");

        const std::string printout = ReadWholeFile((program.parent_path() / "first_form_printout.txt").string());
        EXPECT_EQ(printout.substr(0, 19), "\r\n\r\n\r\n\r\nQuarro!\r\n\r\n") << Printable(printout);
        EXPECT_NE(printout.find("\xBA   Name:   Ada Lovelace    "), std::string::npos) << Printable(printout, 2000);
        EXPECT_NE(printout.find("\xBA   Phone:  555 0101    "), std::string::npos);
        EXPECT_EQ(printout.substr(printout.size() - 3), "\r\n\f");
    }
};

TEST_F(FirstFormTest, EveryInstalledHeaderCompilesFromTheInstalledTreeAlone)
{
    const fs::path include = Prefix / "include/screenkit";
    std::vector<std::string> command{"c++", "-std=c++20", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
                                     "-fsyntax-only", "-I" + include.string()};
    int headers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(include)) {
        if (entry.path().extension() != ".h") continue;
        const fs::path unit = Folder / ("header_" + std::to_string(++headers) + ".cpp");
        std::ofstream(unit) << "#include \"" << fs::relative(entry.path(), include).string() << "\"\n";
        command.push_back(unit.string());
    }
    EXPECT_GT(headers, 30);
    const CommandResult compiled = RunCommand(command);
    EXPECT_EQ(compiled.Status, 0) << compiled.Errors;
}

TEST_F(FirstFormTest, BuiltWithFindPackageItRunsOnATerminal)
{
    const fs::path build = Folder / "build-cmake";
    ASSERT_TRUE(BuildWithCMake(build, {"-DCMAKE_PREFIX_PATH=" + Prefix.string()}));
    RunTheFormsCheck(build);
    PlayTheForm(build / "first-form");
}

TEST_F(FirstFormTest, BuiltWithPkgConfigItRunsOnATerminal)
{
    const fs::path build = Folder / "build-pkg-config";
    ASSERT_TRUE(BuildWithCMake(build, {"-DFIRST_FORM_PKG_CONFIG=ON"}, PkgConfigEnvironment()));
    RunTheFormsCheck(build);
    PlayTheForm(build / "first-form");
}

// pkg-config's --static flags, terminfo's included, on one compiler command
// that links everything statically.
TEST_F(FirstFormTest, LinkedStaticallyFromPkgConfigsFlagsAloneItRunsOnATerminal)
{
    if (!ConsumerFlags.empty()) GTEST_SKIP() << "the sanitizers' runtime does not link statically";
    const CommandResult flags = RunCommand({"pkg-config", "--static", "--cflags", "--libs", "screenkit-toolkit-editing",
                                            "screenkit-host-terminal"}, PkgConfigEnvironment());
    ASSERT_EQ(flags.Status, 0) << flags.Errors;
    EXPECT_NE(flags.Output.find("-ltinfo"), std::string::npos) << flags.Output;
    const fs::path build = Folder / "build-static";
    fs::create_directories(build);
    std::vector<std::string> command{"c++", "-std=c++20", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-static",
                                     "-o", (build / "first-form").string(), (Source / "main.cpp").string(),
                                     (Source / "first_form.cpp").string()};
    for (const std::string& flag : Words(flags.Output)) command.push_back(flag);
    const CommandResult linked = RunCommand(command);
    ASSERT_EQ(linked.Status, 0) << Joined(command) << "\n" << linked.Errors;
    EXPECT_EQ(RunCommand({"ldd", (build / "first-form").string()}).Status, 1) << "not a dynamic executable";

    const CommandResult makeHelp =
        RunCommand({"pkg-config", "--variable=make_help", "screenkit-toolkit-screen"}, PkgConfigEnvironment());
    ASSERT_EQ(makeHelp.Status, 0);
    ASSERT_EQ(makeHelp.Output, (Prefix / "bin/make-help").string() + "\n");
    const CommandResult helpFile = RunCommand({(Prefix / "bin/make-help").string(),
                                               (Source / "first_form_help.txt").string(),
                                               (build / "quarro.hlp").string()});
    ASSERT_EQ(helpFile.Status, 0) << helpFile.Errors;
    PlayTheForm(build / "first-form");
}

// The first program of docs/toolkit.md, taken from the page as it is written
// there (its first C++, CMake and help source blocks), built and played.
TEST_F(FirstFormTest, TheReferencesFirstProgramBuildsAndRunsAsWritten)
{
    const std::string page = ReadWholeFile(SourceDir + "/docs/toolkit.md");
    auto block = [&](const std::string& language) {
        const size_t start = page.find("```" + language + "\n");
        if (start == std::string::npos) return std::string();
        const size_t body = start + language.size() + 4;
        return page.substr(body, page.find("```", body) - body);
    };
    Source = Folder / "form";
    fs::create_directories(Source);
    std::ofstream(Source / "form.cpp") << block("cpp");
    std::ofstream(Source / "CMakeLists.txt") << block("cmake");
    std::ofstream(Source / "form_help.txt") << block("text");
    ASSERT_NE(ReadWholeFile((Source / "form.cpp").string()).find("EditField("), std::string::npos);
    const fs::path build = Folder / "build-form";
    ASSERT_TRUE(BuildWithCMake(build, {"-DCMAKE_PREFIX_PATH=" + Prefix.string()}, {}, "form"));

    fs::current_path(build);
    PtyOptions options;
    options.Program = (build / "form").string();
    StartPty(Session, options);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Shows(7, 8, "Name:"); })) << Text(7, 1, 80);
    ASSERT_TRUE(Press("Ada", 7, FieldColumn, "Ada"));
    ASSERT_TRUE(Press(KeyEscape, 11, 27, "Save changes?"));
    ASSERT_TRUE(Press(KeyF1, 4, 1, "The Name field: who the form is about, up to 30 characters."));
    ASSERT_TRUE(Press("x", 11, 27, "Save changes?"));
    ASSERT_TRUE(Press("y", 11, 27, "Print the form?"));
    SendBytes(Session, "y");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectTerminalRestored(Session, "after the form");
    EXPECT_NE(ReadWholeFile((build / "printout.txt").string()).find("Name:   Ada"), std::string::npos);
}

// The package serves a program that asks for any 1.x up to its own version,
// and nothing of another major version.
TEST_F(FirstFormTest, ThePackageAnswersOnlyForItsOwnMajorVersion)
{
    const fs::path project = Folder / "version-probe";
    fs::create_directories(project);
    std::ofstream(project / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.16)\nproject(version_probe LANGUAGES CXX)\n"
           "find_package(screenkit ${WANTED} CONFIG REQUIRED)\n"
           "message(STATUS \"found screenkit ${screenkit_VERSION}\")\n";
    const std::string major = std::string(CRAWLY_VERSION).substr(0, std::string(CRAWLY_VERSION).find('.'));
    struct Wanted {
        std::string Version;
        bool Found;
    };
    for (const Wanted& wanted : {Wanted{CRAWLY_VERSION, true}, Wanted{major + ".0", true}, Wanted{major, true},
                                 Wanted{std::to_string(std::stoi(major) + 1) + ".0", false},
                                 Wanted{std::to_string(std::stoi(major) - 1) + ".9", false},
                                 Wanted{major + ".999", false}}) {
        const fs::path build = Folder / ("version-" + wanted.Version);
        const CommandResult configured =
            RunCommand({"cmake", "-S", project.string(), "-B", build.string(), "-DWANTED=" + wanted.Version,
                        "-DCMAKE_PREFIX_PATH=" + Prefix.string()});
        EXPECT_EQ(configured.Status == 0, wanted.Found) << wanted.Version << "\n" << configured.Errors;
        if (wanted.Found) {
            EXPECT_NE(configured.Output.find("found screenkit " CRAWLY_VERSION), std::string::npos) << configured.Output;
        }
    }
}

}  // namespace
