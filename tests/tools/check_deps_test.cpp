// The package check that make runs before a build, as a table: which
// packages each need names, and what it runs to install the missing ones
// (apt-get as root, sudo otherwise, nothing with NO_INSTALL=1). It runs with
// stand-ins for dpkg-query, id, sudo and apt-get on its PATH, which record
// every call and never install anything.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

const std::string CheckScript = CRAWLY_SOURCE_DIR "/tools/check_deps.sh";

const std::string GamePackages = "g++ make cmake pkg-config libncurses-dev";
const std::string TestPackages = "libgtest-dev libgmock-dev libvterm-dev tmux man-db python3 strace";

// The stand-ins. dpkg-query knows the packages listed in the file
// "installed"; apt-get "installs" by adding to it, or fails when the file
// "broken" exists; every call goes to the file "calls".
constexpr const char* DpkgQuery = R"(#!/bin/bash
package=${!#}
while read -r name; do
    if [ "$name" = "$package" ]; then printf 'install ok installed'; exit 0; fi
done < "$STANDINS/installed"
echo "dpkg-query: no packages found matching $package" >&2
exit 1
)";
constexpr const char* AptGet = R"(#!/bin/bash
echo "apt-get $*" >> "$STANDINS/calls"
[ -e "$STANDINS/broken" ] && exit 100
if [ "$1" = install ]; then
    for argument in "$@"; do
        case $argument in install|-*) ;; *) echo "$argument" >> "$STANDINS/installed" ;; esac
    done
fi
exit 0
)";
constexpr const char* Sudo = R"(#!/bin/bash
echo "sudo $*" >> "$STANDINS/calls"
exec "$@"
)";
constexpr const char* Id = R"(#!/bin/bash
echo "$STANDIN_UID"
)";
enum UserKind { UserRoot, UserWithSudo, UserWithoutSudo };

struct CheckCase {
    const char* Name;
    std::vector<std::string> Needs;
    std::vector<std::string> Installed;
    UserKind User;
    const char* NoInstall;        // NO_INSTALL's value
    bool AptFails;
    int Status;
    std::vector<std::string> Calls;
    std::string Output;           // standard output
    std::string Errors;           // the start of standard error
};

void PrintTo(const CheckCase& item, std::ostream* out) { *out << item.Name; }

void WriteFile(const fs::path& path, const std::string& text, bool executable = false)
{
    std::ofstream(path) << text;
    if (executable) fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class CheckDepsTest : public ::testing::TestWithParam<CheckCase> {
protected:
    fs::path Folder;

    void SetUp() override
    {
        Folder = MakeTemporaryFolder("crawly-check-deps");
        ASSERT_FALSE(Folder.empty());
        fs::create_directories(Folder / "bin");
        WriteFile(Folder / "bin/dpkg-query", DpkgQuery, true);
        WriteFile(Folder / "bin/apt-get", AptGet, true);
        WriteFile(Folder / "bin/id", Id, true);
        WriteFile(Folder / "installed", "");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    CommandResult Check(const CheckCase& item) const
    {
        std::vector<std::string> command{"/bin/bash", CheckScript};
        command.insert(command.end(), item.Needs.begin(), item.Needs.end());
        return RunCommand(command, {"PATH=" + (Folder / "bin").string(), "STANDINS=" + Folder.string(),
                                    "STANDIN_UID=" + std::string(item.User == UserRoot ? "0" : "1000"),
                                    "NO_INSTALL=" + std::string(item.NoInstall)});
    }
};

TEST_P(CheckDepsTest, NamesTheMissingPackagesAndRunsWhatItSays)
{
    const CheckCase& item = GetParam();
    std::string installed;
    for (const std::string& package : item.Installed) installed += package + "\n";
    WriteFile(Folder / "installed", installed);
    if (item.User == UserWithSudo) WriteFile(Folder / "bin/sudo", Sudo, true);
    if (item.AptFails) WriteFile(Folder / "broken", "");

    const CommandResult result = Check(item);
    EXPECT_EQ(result.Status, item.Status) << result.Errors;
    EXPECT_EQ(Lines(ReadWholeFile(Folder / "calls")), item.Calls);
    EXPECT_EQ(result.Output, item.Output);
    EXPECT_EQ(result.Errors.substr(0, item.Errors.size()), item.Errors) << result.Errors;
    if (item.Errors.empty()) {
        EXPECT_EQ(result.Errors, "");
    }
}

const std::vector<std::string> GameList = {"g++", "make", "cmake", "pkg-config", "libncurses-dev"};

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDepsTest,
    ::testing::Values(
        CheckCase{"AllPresentSaysNothing", {"game"}, GameList, UserWithSudo, "", false, 0, {}, "", ""},
        CheckCase{"MissingAsRootRunsAptGet", {"game"}, {"g++", "make"}, UserRoot, "", false, 0,
                  {"apt-get update -qq", "apt-get install -y -qq cmake pkg-config libncurses-dev"},
                  "Missing Debian packages: cmake pkg-config libncurses-dev\n"
                  "Running:  apt-get update -qq && apt-get install -y -qq cmake pkg-config libncurses-dev\n",
                  ""},
        CheckCase{"MissingWithSudoRunsItThroughSudo", {"game"}, {"g++", "make", "cmake"}, UserWithSudo, "", false, 0,
                  {"sudo apt-get update -qq", "apt-get update -qq",
                   "sudo apt-get install -y -qq pkg-config libncurses-dev",
                   "apt-get install -y -qq pkg-config libncurses-dev"},
                  "Missing Debian packages: pkg-config libncurses-dev\n"
                  "Running:  sudo apt-get update -qq && sudo apt-get install -y -qq pkg-config libncurses-dev\n",
                  ""},
        CheckCase{"MissingWithoutRootOrSudoOnlyNamesThem", {"game"}, {"g++", "make", "cmake", "pkg-config"},
                  UserWithoutSudo, "", false, 1, {}, "Missing Debian packages: libncurses-dev\n",
                  "Neither root nor sudo is at hand; as root, run:  apt-get install -y libncurses-dev\n"},
        CheckCase{"NoInstallOnlyNamesThem", {"game"}, {}, UserRoot, "1", false, 1, {},
                  "Missing Debian packages: " + GamePackages + "\n",
                  "Install them with:  apt-get install -y " + GamePackages + "\n"},
        CheckCase{"NoInstallWithSudoSaysSo", {"tests"}, {}, UserWithSudo, "1", false, 1, {},
                  "Missing Debian packages: " + TestPackages + "\n",
                  "Install them with:  sudo apt-get install -y " + TestPackages + "\n"},
        CheckCase{"NoInstallZeroInstalls", {"fuzz"}, {}, UserRoot, "0", false, 0,
                  {"apt-get update -qq", "apt-get install -y -qq clang"},
                  "Missing Debian packages: clang\nRunning:  apt-get update -qq && apt-get install -y -qq clang\n",
                  ""},
        CheckCase{"AFailedInstallFails", {"game"}, {"g++", "make", "cmake", "pkg-config"}, UserRoot, "", true, 1,
                  {"apt-get update -qq"},
                  "Missing Debian packages: libncurses-dev\n"
                  "Running:  apt-get update -qq && apt-get install -y -qq libncurses-dev\n",
                  "Installing failed; the build needs: libncurses-dev\n"},
        CheckCase{"PlayingNeedsOnlyTheGamesPackages", {"game"}, {}, UserRoot, "1", false, 1, {},
                  "Missing Debian packages: " + GamePackages + "\n", "Install them with:"},
        CheckCase{"TestsNeedTheirOwnToo", {"game", "tests"}, GameList, UserRoot, "1", false, 1, {},
                  "Missing Debian packages: " + TestPackages + "\n", "Install them with:"},
        CheckCase{"APackageTwoNeedsShareIsNamedOnce", {"game", "bench"}, {}, UserRoot, "1", false, 1, {},
                  "Missing Debian packages: " + GamePackages + " libbenchmark-dev\n", "Install them with:"},
        CheckCase{"AnUnknownNeedIsRefused", {"game", "nonsense"}, {}, UserRoot, "", false, 2, {}, "",
                  "check_deps.sh: no such need: nonsense\n"},
        CheckCase{"NoNeedIsRefused", {}, {}, UserRoot, "", false, 2, {}, "", "usage: tools/check_deps.sh"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckDepsMachineTest, WithoutDpkgNothingIsCheckedAndTheBuildGoesOn)
{
    const fs::path folder = MakeTemporaryFolder("crawly-check-deps");
    fs::create_directories(folder / "bin");
    const CommandResult result =
        RunCommand({"/bin/bash", CheckScript, "game", "tests"}, {"PATH=" + (folder / "bin").string(), "NO_INSTALL="});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Errors, "Not a Debian system: the packages for game tests are not checked.\n");
    fs::remove_all(folder);
}

}  // namespace
