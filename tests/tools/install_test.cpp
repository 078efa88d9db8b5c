// make install and make uninstall through the script they run, into a
// temporary DESTDIR: the stripped game and its page where packagers expect
// them, then nothing left behind; and every manual page rendering without a
// warning, with the NAME line that whatis and apropos read.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

const std::string InstallScript = CRAWLY_SOURCE_DIR "/tools/install.sh";
const std::string BuildDir = CRAWLY_BUILD_DIR;

// The names of an ELF file's sections, empty when it is not one.
std::vector<std::string> ElfSectionNames(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() < 64 || bytes.compare(0, 4, "\x7f" "ELF") != 0 || bytes[4] != 2) return {};
    auto read = [&](size_t at, size_t width) {
        uint64_t value = 0;
        if (at + width <= bytes.size()) std::memcpy(&value, bytes.data() + at, width);
        return value;
    };
    const uint64_t sections = read(0x28, 8);
    const uint64_t entrySize = read(0x3A, 2);
    const uint64_t count = read(0x3C, 2);
    const uint64_t namesIndex = read(0x3E, 2);
    const uint64_t namesOffset = read(sections + namesIndex * entrySize + 0x18, 8);
    std::vector<std::string> names;
    for (uint64_t index = 0; index < count; ++index) {
        const uint64_t name = read(sections + index * entrySize, 4);
        if (namesOffset + name < bytes.size()) names.emplace_back(bytes.c_str() + namesOffset + name);
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every file and folder below root, as paths relative to it.
std::vector<std::string> Tree(const fs::path& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) entries.push_back(fs::relative(entry, root));
    std::sort(entries.begin(), entries.end());
    return entries;
}

class InstallTest : public ::testing::Test {
protected:
    fs::path Folder;
    fs::path Root;
    fs::path Record;

    void SetUp() override
    {
        Folder = MakeTemporaryFolder("crawly-install");
        ASSERT_FALSE(Folder.empty());
        Root = Folder / "root";
        Record = Folder / "record";
        fs::create_directories(Record);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    CommandResult Script(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command{InstallScript};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunCommand(command, {"DESTDIR=" + Root.string(), "CRAWLY_INSTALL_RECORD=" + Record.string()});
    }
};

TEST_F(InstallTest, InstallsTheStrippedGameAndItsPageAndUninstallLeavesNothingBehind)
{
    // A folder that was there before the install stays after the uninstall.
    fs::create_directories(Root / "opt/games/share");
    const CommandResult installed = Script({"install", BuildDir, "/opt/games"});
    ASSERT_EQ(installed.Status, 0) << installed.Errors;

    const fs::path game = Root / "opt/games/bin/crawlywobblers";
    const fs::path page = Root / "opt/games/share/man/man6/crawlywobblers.6";
    EXPECT_EQ(Tree(Root), (std::vector<std::string>{"opt", "opt/games", "opt/games/bin", "opt/games/bin/crawlywobblers",
                                                     "opt/games/share", "opt/games/share/man",
                                                     "opt/games/share/man/man6",
                                                     "opt/games/share/man/man6/crawlywobblers.6"}));
    const std::vector<std::string> sections = ElfSectionNames(game);
    ASSERT_FALSE(sections.empty()) << "an executable";
    EXPECT_FALSE(Contains(sections, ".symtab")) << "stripped of its symbols";
    EXPECT_FALSE(Contains(sections, ".debug_info")) << "stripped of its debugging information";
    EXPECT_TRUE(Contains(ElfSectionNames(CRAWLY_GAME), ".symtab")) << "the build's own keeps its symbols";
    EXPECT_NE(fs::status(game).permissions() & fs::perms::others_exec, fs::perms::none);
    EXPECT_EQ(ReadWholeFile(page), ReadWholeFile(BuildDir + "/docs/crawlywobblers.6"));
    const CommandResult version = RunCommand({game.string(), "--version"});
    EXPECT_EQ(version.Output, "crawlywobblers " CRAWLY_VERSION "\n");

    const CommandResult removed = Script({"uninstall", BuildDir});
    ASSERT_EQ(removed.Status, 0) << removed.Errors;
    EXPECT_EQ(Tree(Root), (std::vector<std::string>{"opt", "opt/games", "opt/games/share"}))
        << "only the folders that were there before";
    EXPECT_TRUE(fs::is_empty(Record)) << "the record of the install goes with it";
}

TEST_F(InstallTest, UninstallRemovesWhatWasInstalledWhereverDestdirPointsThen)
{
    ASSERT_EQ(Script({"install", BuildDir, "/usr/local"}).Status, 0);
    ASSERT_TRUE(fs::exists(Root / "usr/local/bin/crawlywobblers"));
    const CommandResult removed = RunCommand({InstallScript, "uninstall", BuildDir},
                                             {"DESTDIR=/nowhere", "CRAWLY_INSTALL_RECORD=" + Record.string()});
    ASSERT_EQ(removed.Status, 0) << removed.Errors;
    EXPECT_FALSE(fs::exists(Root)) << "every folder the install made is gone";
    const CommandResult again = Script({"uninstall", BuildDir});
    EXPECT_EQ(again.Status, 0) << "nothing left to remove is no failure";
}

TEST_F(InstallTest, ARelativePrefixIsRefusedAndNothingIsInstalled)
{
    const CommandResult refused = Script({"install", BuildDir, "usr/local"});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Errors.find("PREFIX"), std::string::npos) << refused.Errors;
    EXPECT_FALSE(fs::exists(Root));
}

struct ManualPage {
    const char* TestName;
    const char* File;       // in the build's docs/
    const char* Section;
    const char* Whatis;     // what whatis says, as lexgrog reads the NAME line
};

void PrintTo(const ManualPage& item, std::ostream* out) { *out << item.TestName; }

class ManualPageTest : public ::testing::TestWithParam<ManualPage> {};

TEST_P(ManualPageTest, RendersWithoutWarningsAndNamesItselfForWhatis)
{
    const ManualPage& item = GetParam();
    const std::string page = BuildDir + "/docs/" + item.File;
    const CommandResult groff = RunCommand({"groff", "-ww", "-z", "-man", page});
    EXPECT_EQ(groff.Status, 0);
    EXPECT_EQ(groff.Errors, "") << "groff -ww warns";
    const CommandResult man = RunCommand({"man", "--warnings=w", "-l", page}, {"MANWIDTH=80", "MANPAGER=cat"});
    EXPECT_EQ(man.Status, 0);
    EXPECT_EQ(man.Errors, "") << "man -l warns";
    EXPECT_NE(man.Output.find(std::string("crawlywobblers ") + CRAWLY_VERSION), std::string::npos)
        << "the page gives the version";

    const CommandResult lexgrog = RunCommand({"lexgrog", page});
    EXPECT_EQ(lexgrog.Output, page + ": \"" + item.Whatis + "\"\n");

    // whatis and apropos read an index; one made for the page alone.
    const std::string folder = MakeTemporaryFolder("crawly-whatis");
    const fs::path sectionFolder = fs::path(folder) / (std::string("man") + item.Section);
    fs::create_directories(sectionFolder);
    fs::copy_file(page, sectionFolder / item.File);
    ASSERT_EQ(RunCommand({"mandb", "-q", folder}).Status, 0);
    const std::string name = std::string(item.File).substr(0, std::string(item.File).rfind('.'));
    const CommandResult whatis = RunCommand({"whatis", "-M", folder, name}, {"COLUMNS=200"});
    const std::string description = std::string(item.Whatis).substr(std::string(item.Whatis).find(" - ") + 3);
    EXPECT_EQ(whatis.Status, 0);
    EXPECT_NE(whatis.Output.find(name + " (" + item.Section + ")"), std::string::npos) << whatis.Output;
    EXPECT_NE(whatis.Output.find("- " + description + "\n"), std::string::npos) << whatis.Output;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ManualPageTest,
    ::testing::Values(
        ManualPage{"Game", "crawlywobblers.6", "6",
                   "crawlywobblers - pen the crawling bugs in on the 80-column text screen"},
        ManualPage{"RecordCard", "record-card.1", "1",
                   "record-card - example host of the text-screen toolkit: record cards"},
        ManualPage{"MakeHelp", "make-help.1", "1",
                   "make-help - build the toolkit's help file from a plain text source"}),
    [](const auto& info) { return std::string(info.param.TestName); });

}  // namespace
