// make install, make install-toolkit and make uninstall through the script
// they run, into a temporary DESTDIR: the stripped game and its page where
// packagers expect them, the toolkit as a package, then nothing left behind;
// an uninstall that removes only what the install wrote and finds unchanged,
// whatever its record says; PREFIX and DESTDIR without ".."; a failed install
// undone; and every manual page rendering without a warning, with the NAME
// line that whatis and apropos read.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

// What stands below root, each entry as its kind and its content or target,
// so that two snapshots are equal only when nothing was added, removed,
// changed or replaced.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    if (!fs::exists(fs::symlink_status(root))) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root);
        if (entry.is_symlink()) entries[name] = "link " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) entries[name] = "folder";
        else entries[name] = "file " + ReadWholeFile(entry.path());
    }
    return entries;
}

void WriteFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void AppendLine(const fs::path& path, const std::string& line)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << line << '\n';
}

// The record's line for a file as it stands: SHA-256, size, path.
std::string RecordLine(const fs::path& path)
{
    const CommandResult sum = RunCommand({"sha256sum", path.string()});
    return sum.Output.substr(0, 64) + " " + std::to_string(fs::file_size(path)) + " " + path.string();
}

bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class InstallTest : public ::testing::Test {
protected:
    fs::path Folder;   // everything the test makes outside the build tree
    fs::path Root;     // DESTDIR
    fs::path Record;   // the install's record, a folder of the build tree's own
    fs::path Victim;   // a file no install made, which nothing may remove

    void SetUp() override
    {
        Folder = MakeTemporaryFolder("crawly-install");
        ASSERT_FALSE(Folder.empty());
        Root = Folder / "root";
        const fs::path records = fs::path(BuildDir) / "install-test-records";
        fs::create_directories(records);
        std::string pattern = (records / "record-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Record = pattern;
        Victim = Folder / "victim";
        WriteFile(Victim, "not installed by anyone\n");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
        fs::remove_all(Record, ignored);
    }

    CommandResult Script(const std::vector<std::string>& arguments, const fs::path& record) const
    {
        std::vector<std::string> command{InstallScript};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunCommand(command, {"DESTDIR=" + Root.string(), "CRAWLY_INSTALL_RECORD=" + record.string()});
    }
    CommandResult Script(const std::vector<std::string>& arguments) const { return Script(arguments, Record); }

    fs::path FilesList() const { return Record / "installed_files.txt"; }
};

TEST_F(InstallTest, InstallsTheStrippedGameAndItsPageAndUninstallLeavesNothingBehind)
{
    // A folder that was there before the install stays after the uninstall.
    fs::create_directories(Root / "opt/games/share");
    const CommandResult installed = Script({"install", BuildDir, "/opt/games", "game"});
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
    EXPECT_EQ(ReadWholeFile(FilesList()), RecordLine(game) + "\n" + RecordLine(page) + "\n")
        << "each file with its checksum and size";

    const CommandResult removed = Script({"uninstall", BuildDir});
    ASSERT_EQ(removed.Status, 0) << removed.Errors;
    EXPECT_EQ(Tree(Root), (std::vector<std::string>{"opt", "opt/games", "opt/games/share"}))
        << "only the folders that were there before";
    EXPECT_TRUE(fs::is_empty(Record)) << "the record of the install goes with it";
}

TEST_F(InstallTest, TheToolkitInstallsAsAPackageAndUninstallLeavesThePrefixAsItFoundIt)
{
    // A prefix in use: someone else's package beside where the toolkit goes.
    WriteFile(Root / "opt/kit/lib/pkgconfig/other.pc", "Name: other\n");
    WriteFile(Root / "opt/kit/include/other.h", "#pragma once\n");
    fs::create_directories(Root / "opt/kit/share/man/man1");
    const auto before = Snapshot(Root);

    const CommandResult installed = Script({"install", BuildDir, "/opt/kit", "toolkit"});
    ASSERT_EQ(installed.Status, 0) << installed.Errors;
    const fs::path prefix = Root / "opt/kit";
    for (const char* file : {"lib/libscreenkit_console.a", "lib/libscreenkit_toolkit_screen.a",
                             "lib/libscreenkit_toolkit_strings.a", "lib/libscreenkit_toolkit_editing.a",
                             "lib/libscreenkit_host_shared.a", "lib/libscreenkit_terminal_io.a",
                             "lib/libscreenkit_printer_device.a", "include/screenkit/console/console.h",
                             "include/screenkit/console/host/host.h",
                             "include/screenkit/console/host/headless/headless_host.h",
                             "include/screenkit/toolkit/editor/field_editor.h",
                             "include/screenkit/screenkit_version.h", "lib/cmake/screenkit/screenkit-config.cmake",
                             "lib/cmake/screenkit/screenkit-config-version.cmake",
                             "lib/cmake/screenkit/screenkit-targets.cmake",
                             "lib/pkgconfig/screenkit-host-terminal.pc", "lib/pkgconfig/screenkit-host-headless.pc",
                             "lib/pkgconfig/screenkit-toolkit-editing.pc", "bin/make-help",
                             "share/man/man1/make-help.1", "share/doc/screenkit/toolkit.md"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_FALSE(fs::exists(prefix / "bin/crawlywobblers")) << "the toolkit alone";
    EXPECT_FALSE(fs::exists(prefix / "include/screenkit/console/host/web")) << "the page's host is the web build's";
    for (const auto& entry : fs::recursive_directory_iterator(prefix / "include/screenkit")) {
        EXPECT_EQ(entry.path().string().find("_internal.h"), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(Mentions(ReadWholeFile(prefix / "include/screenkit/screenkit_version.h"),
                         "ToolkitVersionText = \"" CRAWLY_VERSION "\""));
    for (const auto& entry : fs::directory_iterator(prefix / "lib/pkgconfig")) {
        if (entry.path().filename() == "other.pc") continue;
        const std::string pc = ReadWholeFile(entry.path());
        EXPECT_TRUE(Mentions(pc, "prefix=/opt/kit\n")) << entry.path() << "\n" << pc;
        EXPECT_TRUE(Mentions(pc, "\nVersion: " CRAWLY_VERSION "\n")) << entry.path();
    }

    const CommandResult removed = Script({"uninstall", BuildDir});
    ASSERT_EQ(removed.Status, 0) << removed.Errors;
    EXPECT_EQ(Snapshot(Root), before);
    EXPECT_TRUE(fs::is_empty(Record));
}

TEST_F(InstallTest, TheWholeInstallIsTheGameAndTheToolkit)
{
    ASSERT_EQ(Script({"install", BuildDir, "/opt/all"}).Status, 0);
    const std::vector<std::string> whole = Tree(Root);
    ASSERT_EQ(Script({"uninstall", BuildDir}).Status, 0);
    ASSERT_FALSE(fs::exists(Root));
    ASSERT_EQ(Script({"install", BuildDir, "/opt/all", "game", "toolkit"}).Status, 0);
    EXPECT_EQ(Tree(Root), whole);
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

TEST_F(InstallTest, APrefixOrDestdirWithTwoDotsIsRefusedBeforeAnythingIsWritten)
{
    const auto before = Snapshot(Folder);
    for (const char* prefix : {"/opt/../etc", "/opt/games/..", "/..", "/opt/games/../../.."}) {
        const CommandResult refused = Script({"install", BuildDir, prefix});
        EXPECT_EQ(refused.Status, 2) << prefix;
        EXPECT_TRUE(Mentions(refused.Errors, "PREFIX must not hold \"..\"")) << refused.Errors;
    }
    const CommandResult refused = RunCommand({InstallScript, "install", BuildDir, "/opt"},
                                             {"DESTDIR=" + (Root / "../elsewhere").string(),
                                              "CRAWLY_INSTALL_RECORD=" + Record.string()});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_TRUE(Mentions(refused.Errors, "DESTDIR must not hold \"..\"")) << refused.Errors;
    EXPECT_EQ(Snapshot(Folder), before) << "nothing written anywhere";
    EXPECT_TRUE(fs::is_empty(Record)) << "nothing recorded";
}

TEST_F(InstallTest, APrefixIsRecordedTidiedOfItsDotsAndDoubleSlashes)
{
    ASSERT_EQ(Script({"install", BuildDir, "/opt//games/./x/", "game"}).Status, 0);
    EXPECT_TRUE(fs::is_regular_file(Root / "opt/games/x/bin/crawlywobblers"));
    EXPECT_TRUE(Mentions(ReadWholeFile(FilesList()), " " + (Root / "opt/games/x/bin/crawlywobblers").string() + "\n"));
    ASSERT_EQ(Script({"uninstall", BuildDir}).Status, 0);
    EXPECT_FALSE(fs::exists(Root));
}

TEST_F(InstallTest, UninstallRemovesOnlyWhatItFindsAsItWasInstalled)
{
    ASSERT_EQ(Script({"install", BuildDir, "/opt/games", "game"}).Status, 0);
    const fs::path game = Root / "opt/games/bin/crawlywobblers";
    const fs::path page = Root / "opt/games/share/man/man6/crawlywobblers.6";
    // The page edited since, the game replaced by a link to a file nobody
    // installed, and lines added to the record: a bare path, and a file's
    // size with another file's checksum.
    AppendLine(page, ".\\\" a note of the system's administrator");
    const std::string editedPage = ReadWholeFile(page);
    fs::remove(game);
    fs::create_symlink(Victim, game);
    const fs::path bystander = Folder / "bystander";
    WriteFile(bystander, "also not installed\n");
    std::string forged = RecordLine(bystander);
    forged.replace(0, 64, std::string(64, 'a'));
    AppendLine(FilesList(), Victim.string());
    AppendLine(FilesList(), forged);

    const CommandResult removed = Script({"uninstall", BuildDir});
    EXPECT_EQ(removed.Status, 0) << removed.Errors;
    EXPECT_EQ(ReadWholeFile(page), editedPage) << "a changed file stays";
    EXPECT_TRUE(fs::is_symlink(game)) << "a link in the file's place stays";
    EXPECT_EQ(ReadWholeFile(Victim), "not installed by anyone\n");
    EXPECT_EQ(ReadWholeFile(bystander), "also not installed\n");
    EXPECT_TRUE(Mentions(removed.Errors, "Kept: " + page.string() + " (changed since it was installed)"))
        << removed.Errors;
    EXPECT_TRUE(Mentions(removed.Errors, "Kept: " + game.string() + " (a link now")) << removed.Errors;
}

// A record made to look like the install's, listing a file nobody installed
// with its true checksum and size, or the install's own record made
// writable by others: refused whole, and nothing removed or written.
struct PlantedRecord {
    const char* TestName;
    void (*Plant)(const fs::path& record, const fs::path& folder, const fs::path& listing);
    bool Outside;        // CRAWLY_INSTALL_RECORD names the folder outside the build tree
    const char* Refusal;
};

void PrintTo(const PlantedRecord& item, std::ostream* out) { *out << item.TestName; }

class PlantedRecordTest : public InstallTest, public ::testing::WithParamInterface<PlantedRecord> {};

TEST_P(PlantedRecordTest, IsRefusedAndNothingIsRemovedOrWritten)
{
    const PlantedRecord& item = GetParam();
    const fs::path listing = Folder / "listing.txt";
    WriteFile(listing, RecordLine(Victim) + "\n");
    const fs::path record = item.Outside ? Folder / "outside" : Record;
    fs::create_directories(record);
    item.Plant(record, Folder, listing);
    const auto before = Snapshot(Folder);

    const CommandResult removed = Script({"uninstall", BuildDir}, record);
    EXPECT_EQ(removed.Status, 1);
    EXPECT_TRUE(Mentions(removed.Errors, item.Refusal)) << removed.Errors;
    const CommandResult installed = Script({"install", BuildDir, "/opt/games", "game"}, record);
    EXPECT_EQ(installed.Status, 1);
    EXPECT_TRUE(Mentions(installed.Errors, item.Refusal)) << installed.Errors;
    EXPECT_EQ(Snapshot(Folder), before) << "the victim, the listing and the link as they were; nothing installed";
}

INSTANTIATE_TEST_SUITE_P(
    Records, PlantedRecordTest,
    ::testing::Values(
        PlantedRecord{"FilesListIsALink",
                      [](const fs::path& record, const fs::path&, const fs::path& listing) {
                          fs::create_symlink(listing, record / "installed_files.txt");
                      },
                      false, "installed_files.txt is a link"},
        PlantedRecord{"FoldersListIsALink",
                      [](const fs::path& record, const fs::path& folder, const fs::path&) {
                          WriteFile(folder / "folders.txt", folder.string() + "\n");
                          fs::create_symlink(folder / "folders.txt", record / "installed_folders.txt");
                      },
                      false, "installed_folders.txt is a link"},
        PlantedRecord{"OutsideTheBuildTree",
                      [](const fs::path& record, const fs::path&, const fs::path& listing) {
                          fs::copy_file(listing, record / "installed_files.txt");
                      },
                      true, "lies outside the build folder"},
        PlantedRecord{"LinkedOutOfTheBuildTree",
                      [](const fs::path& record, const fs::path& folder, const fs::path& listing) {
                          fs::create_directories(folder / "elsewhere");
                          fs::copy_file(listing, folder / "elsewhere/installed_files.txt");
                          fs::remove(record);
                          fs::create_symlink(folder / "elsewhere", record);
                      },
                      false, "lies outside the build folder"},
        PlantedRecord{"WritableByOthers",
                      [](const fs::path& record, const fs::path&, const fs::path& listing) {
                          fs::copy_file(listing, record / "installed_files.txt");
                          fs::permissions(record / "installed_files.txt", fs::perms::group_write, fs::perm_options::add);
                      },
                      false, "can be written by others"}),
    [](const auto& info) { return std::string(info.param.TestName); });

// Root running make uninstall in a user's build tree: a record that user
// made lists what root would never have installed.
TEST_F(InstallTest, ARecordOfAnotherUserIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    WriteFile(FilesList(), RecordLine(Victim) + "\n");
    ASSERT_EQ(chown(FilesList().c_str(), 65534, 65534), 0);
    const CommandResult removed = Script({"uninstall", BuildDir});
    EXPECT_EQ(removed.Status, 1);
    EXPECT_TRUE(Mentions(removed.Errors, "belongs to someone else")) << removed.Errors;
    EXPECT_TRUE(fs::exists(Victim));
}

TEST_F(InstallTest, SomethingInTheWayIsRefusedBeforeAnythingIsWritten)
{
    // A folder where the game's page goes, then a file where a folder goes.
    fs::create_directories(Root / "opt/games/share/man/man6/crawlywobblers.6");
    auto before = Snapshot(Root);
    CommandResult refused = Script({"install", BuildDir, "/opt/games", "game"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(Mentions(refused.Errors, "crawlywobblers.6 is in the way")) << refused.Errors;
    EXPECT_EQ(Snapshot(Root), before);

    fs::remove_all(Root / "opt/games/share/man");
    WriteFile(Root / "opt/games/share/man", "a file\n");
    before = Snapshot(Root);
    refused = Script({"install", BuildDir, "/opt/games", "game"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(Mentions(refused.Errors, "share/man is in the way")) << refused.Errors;
    EXPECT_EQ(Snapshot(Root), before);
    EXPECT_TRUE(fs::is_empty(Record));
}

TEST_F(InstallTest, AFailedInstallRemovesWhatItWroteAndPutsBackWhatItReplaced)
{
    // The game goes in over an older one; the page's folder can never be
    // made, for the prefix's share folder is a link into the kernel's
    // process file system.
    WriteFile(Root / "opt/games/bin/crawlywobblers", "an older game\n");
    fs::create_symlink("/proc", Root / "opt/games/share");
    const auto before = Snapshot(Root);

    const CommandResult failed = Script({"install", BuildDir, "/opt/games"});
    EXPECT_EQ(failed.Status, 1);
    EXPECT_TRUE(Mentions(failed.Output, "Installing: " + (Root / "opt/games/bin/crawlywobblers").string()))
        << "the game was written before the failure";
    EXPECT_TRUE(Mentions(failed.Errors, "the install failed; what it wrote is removed again")) << failed.Errors;
    EXPECT_EQ(Snapshot(Root), before);
    EXPECT_TRUE(fs::is_empty(Record)) << "nothing recorded";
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
