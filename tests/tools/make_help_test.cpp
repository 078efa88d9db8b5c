// The help-file tool: sources and the exact bytes they make, every kind of
// rejection with its line, and the tool itself, which never leaves a partial
// or changed file behind a rejected source.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/make_help/help_files.h"
#include "tools/make_help/help_source.h"

namespace {

// A help record written out by hand: line k's length byte at (k - 1) * 80,
// its characters after it, zeros everywhere else.
std::string Page(const std::vector<std::string>& lines)
{
    std::string record(2000, '\0');
    for (size_t k = 0; k < lines.size(); ++k) {
        record[k * 80] = char(lines[k].size());
        for (size_t i = 0; i < lines[k].size(); ++i) record[k * 80 + 1 + i] = lines[k][i];
    }
    return record;
}

std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

struct BuildCase {
    const char* Name;
    std::string Source;
    std::string Expected;
};

TEST(MakeHelpTest, SourcesMakeTheseExactBytes)
{
    const std::string longest(79, 'w');
    const BuildCase cases[] = {
        {"one line", "@topic 1\nHello\n", Page({"Hello"})},
        {"no line end at the end", "@topic 1 Intro\nHello", Page({"Hello"})},
        {"empty lines inside a page stay, trailing ones go",
         "\n\n@topic 1 First\r\nA\r\n\r\n  B  \r\n\r\n\r\n@topic 2 Second\nC\n\n",
         Page({"A", "", "  B  "}) + Page({"C"})},
        {"a topic with no lines is an empty page", "@topic 1\n@topic 2\nx\n", Page({}) + Page({"x"})},
        {"twenty lines of 79 characters, then empty lines",
         "@topic 1\n" + Lines(20, longest) + "\n\n\n",
         Page(std::vector<std::string>(20, longest))},
        {"every printable character", "@topic 1\n !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\n",
         Page({" !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~"})},
        {"blanks after the topic number", "@topic    1   Title with  blanks\nx\n", Page({"x"})},
    };
    for (const BuildCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const HelpBuildResult result = BuildHelpFile(test.Source);
        ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Message;
        EXPECT_EQ(result.Bytes, test.Expected);
    }

    const HelpBuildResult two = BuildHelpFile("@topic 1\nab\ncde\n@topic 2\nf\n");
    ASSERT_EQ(two.Bytes.size(), 4000u);
    EXPECT_EQ(two.Bytes.substr(0, 3), std::string("\x02" "ab"));
    EXPECT_EQ(two.Bytes.substr(80, 4), std::string("\x03" "cde"));
    EXPECT_EQ(two.Bytes.substr(2000, 2), std::string("\x01" "f"));
}

struct RejectCase {
    const char* Name;
    std::string Source;
    int Line;
    std::string Message;
};

TEST(MakeHelpTest, BadSourcesAreRejectedWithTheLineAndWhatIsWrong)
{
    const RejectCase cases[] = {
        {"21 lines", "@topic 1\n" + Lines(21, "x"), 22, "topic 1 has more than 20 lines"},
        {"21 lines counting an empty one", "@topic 1\nx\n@topic 2\n" + Lines(19, "y") + "\nz\n", 24,
         "topic 2 has more than 20 lines"},
        {"21 lines before the next topic", "@topic 1\n" + Lines(21, "x") + "@topic 2\n", 22,
         "topic 1 has more than 20 lines"},
        {"80 characters", "@topic 1\nok\n" + std::string(80, 'x') + "\n", 3,
         "the line has 80 characters; at most 79 fit a help line"},
        {"80 characters with CR LF", "@topic 1\r\n" + std::string(80, 'x') + "\r\n", 2,
         "the line has 80 characters"},
        {"the first topic not 1", "@topic 2\nx\n", 1, "topic 2 where topic 1 comes next"},
        {"a topic left out", "@topic 1\nx\n@topic 3\n", 3, "topic 3 where topic 2 comes next"},
        {"a topic twice", "@topic 1\n@topic 2\n@topic 2\n", 3, "topic 2 where topic 3 comes next"},
        {"no topic number", "@topic\nx\n", 1, "\"@topic\" needs a topic number from 1"},
        {"topic 0", "@topic 0\n", 1, "\"@topic\" needs a topic number from 1"},
        {"a number that is not one", "@topic 1x\n", 1, "\"@topic\" needs a topic number"},
        {"a topic past 255", "@topic 300\n", 1, "topic numbers go up to 255"},
        {"another directive", "@topic 1\n@page\n", 2, "a line starting with '@' must be \"@topic N\""},
        {"a directive run together", "@topics 1\n", 1, "a line starting with '@' must be \"@topic N\""},
        {"text before the first topic", "\nHello\n@topic 1\n", 2, "text before the first \"@topic\" line"},
        {"a tab", "@topic 1\na\tb\n", 2, "character 0x09 in column 2 is not printable ASCII"},
        {"a character past ASCII", "@topic 1\n\xC3\xA9t\xC3\xA9\n", 2, "character 0xC3 in column 1"},
        {"lines ended by CR alone", "@topic 1 Intro\rHello\r\r@topic 2\rx\r", 1,
         "character 0x0D in column 15: lines end in LF or CR LF, never in CR alone"},
        {"a CR inside a line", "@topic 1\r\na\rb\r\n", 2, "character 0x0D in column 2: lines end in LF or CR LF"},
        {"no topic at all", "\n\n", 0, "no \"@topic\" line"},
        {"an empty source", "", 0, "no \"@topic\" line"},
    };
    for (const RejectCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const HelpBuildResult result = BuildHelpFile(test.Source);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Line, test.Line);
        EXPECT_NE(result.Message.find(test.Message), std::string::npos) << result.Message;
        EXPECT_TRUE(result.Bytes.empty());
    }
}

class MakeHelpToolTest : public ::testing::Test {
protected:
    std::filesystem::path Directory;

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-make-help-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Directory = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Directory, ignored);
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Directory / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream input(Directory / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The tool's exit status, its standard error kept in "errors". The tool
    // gets at most a gigabyte of address space, so that one reading a source
    // without bound fails instead of taking the machine's memory (a
    // sanitizer's shadow memory needs more than that, and there is none).
    int Run(const std::string& arguments) const
    {
#if defined(__SANITIZE_ADDRESS__)
        const std::string limit;
#else
        const std::string limit = "ulimit -v 1048576 && ";
#endif
        const std::string command = "cd '" + Directory.string() + "' && " + limit + "'" CRAWLY_MAKE_HELP "' " +
                                    arguments + " 2>errors";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(MakeHelpToolTest, WritesTheWholeFileInPlaceOfTheOldOne)
{
    Write("help.txt", "@topic 1 One\nFirst page\n\n@topic 2 Two\nSecond page\n");
    Write("quarro.hlp", "an old help file");
    ASSERT_EQ(Run("help.txt quarro.hlp"), 0) << Read("errors");
    EXPECT_EQ(Read("quarro.hlp"), Page({"First page"}) + Page({"Second page"}));
    EXPECT_EQ(Read("errors"), "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"errors", "help.txt", "quarro.hlp"}));
    EXPECT_EQ(std::filesystem::status(Directory / "quarro.hlp").permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
}

TEST_F(MakeHelpToolTest, ARejectedSourceLeavesTheOutputAsItWasAndSaysWhere)
{
    Write("help.txt", "@topic 1\n" + Lines(20, "fine") + "one too many\n");
    Write("quarro.hlp", "an old help file");
    EXPECT_EQ(Run("help.txt quarro.hlp"), 1);
    EXPECT_EQ(Read("errors"),
              "make-help: help.txt:22: topic 1 has more than 20 lines; quarro.hlp not written\n");
    EXPECT_EQ(Read("quarro.hlp"), "an old help file");

    EXPECT_EQ(Run("help.txt new.hlp"), 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"errors", "help.txt", "quarro.hlp"})) << "no file left behind";
}

TEST_F(MakeHelpToolTest, MissingArgumentsAndUnreadableSourcesFail)
{
    EXPECT_EQ(Run("only-one"), 2);
    EXPECT_NE(Read("errors").find("Usage: make-help SOURCE OUTPUT"), std::string::npos);
    EXPECT_EQ(Run("missing.txt out.hlp"), 1);
    EXPECT_EQ(Read("errors"), "make-help: cannot read missing.txt\n");
    Write("help.txt", "@topic 1\nx\n");
    EXPECT_EQ(Run("help.txt no-such-folder/out.hlp"), 1);
    EXPECT_NE(Read("errors").find("cannot create a temporary file beside no-such-folder/out.hlp"), std::string::npos);
    EXPECT_EQ(Files(), (std::vector<std::string>{"errors", "help.txt"}));
}

TEST_F(MakeHelpToolTest, ALinkIsWrittenThroughToItsTargetInTheTargetsFolder)
{
    Write("help.txt", "@topic 1\nThrough the link\n");
    const std::string expected = Page({"Through the link"});
    std::filesystem::create_directory(Directory / "pages");
    Write("pages/real.hlp", "an old help file");
    std::filesystem::create_symlink("pages/real.hlp", Directory / "quarro.hlp");
    std::filesystem::create_symlink("quarro.hlp", Directory / "second.hlp");
    std::filesystem::create_symlink("pages/fresh.hlp", Directory / "dangling.hlp");

    for (const char* link : {"quarro.hlp", "second.hlp"}) {
        SCOPED_TRACE(link);
        Write("pages/real.hlp", "an old help file");
        ASSERT_EQ(Run(std::string("help.txt ") + link), 0) << Read("errors");
        EXPECT_TRUE(Read("pages/real.hlp") == expected) << "the target holds the help file";
        EXPECT_TRUE(std::filesystem::is_symlink(Directory / link)) << "the link stays a link";
    }
    EXPECT_EQ(std::filesystem::read_symlink(Directory / "quarro.hlp"), "pages/real.hlp");

    ASSERT_EQ(Run("help.txt dangling.hlp"), 0) << Read("errors");
    EXPECT_TRUE(std::filesystem::is_symlink(Directory / "dangling.hlp"));
    EXPECT_TRUE(Read("pages/fresh.hlp") == expected) << "a link to nothing yet makes its target";

    EXPECT_EQ(Files(), (std::vector<std::string>{"dangling.hlp", "errors", "help.txt", "pages", "quarro.hlp",
                                                 "second.hlp"}));
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(Directory / "pages"))
        pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"fresh.hlp", "real.hlp"})) << "no temporary file left behind";
}

TEST_F(MakeHelpToolTest, ASourceWithLinesEndedByCrAloneIsRejected)
{
    Write("help.txt", "@topic 1 Intro\rFirst page\r\r@topic 2 More\rSecond page\r");
    Write("quarro.hlp", "an old help file");
    EXPECT_EQ(Run("help.txt quarro.hlp"), 1);
    EXPECT_EQ(Read("errors"), "make-help: help.txt:1: character 0x0D in column 15: lines end in LF or CR LF, never "
                              "in CR alone; quarro.hlp not written\n");
    EXPECT_EQ(Read("quarro.hlp"), "an old help file");
}

// However the output names the source, the source stays as it is.
TEST_F(MakeHelpToolTest, TheOutputIsNeverTheSource)
{
    const std::string source = "@topic 1\nThe source\n";
    Write("help.txt", source);
    std::filesystem::create_directory(Directory / "sub");
    std::filesystem::create_hard_link(Directory / "help.txt", Directory / "hard.txt");
    std::filesystem::create_symlink("help.txt", Directory / "link.txt");
    struct Case {
        const char* Output;
        const char* Named;  // the path the message names
    };
    const Case cases[] = {
        {"help.txt", "help.txt"}, {"./help.txt", "./help.txt"}, {"sub/../help.txt", "sub/../help.txt"},
        {"hard.txt", "hard.txt"}, {"link.txt", "help.txt"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Output);
        EXPECT_EQ(Run(std::string("help.txt ") + test.Output), 1);
        EXPECT_EQ(Read("errors"), std::string("make-help: ") + test.Named + " is the source help.txt itself; " +
                                      test.Output + " not written\n");
        EXPECT_EQ(Read("help.txt"), source);
        EXPECT_EQ(std::filesystem::hard_link_count(Directory / "help.txt"), 2u) << "the hard link stays";
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Directory / "link.txt"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"errors", "hard.txt", "help.txt", "link.txt", "sub"}));
}

// A link is written through only when it is the user's own (or the
// system's), in a folder no one else may change: anyone who may write a
// folder that is not sticky could swap a link there, and a link of another
// user's points wherever that user chose, at a file of the user running the
// tool, say. Links of another user's are made only when the test runs as
// root, as the harm it guards against needs.
struct LinkCase {
    const char* Name;
    std::filesystem::perms FolderMode;
    bool OthersLink;
    bool Refused;
    const char* Message;
};

TEST_F(MakeHelpToolTest, ALinkSomeoneElseCouldHavePlantedIsNotWrittenThrough)
{
    using std::filesystem::perms;
    const perms sticky = perms::all | perms::sticky_bit;
    const LinkCase cases[] = {
        {"our link in our own folder", perms::owner_all, false, false, ""},
        {"our link in a sticky folder anyone can write", sticky, false, false, ""},
        {"our link in a folder anyone can write", perms::all, false, true,
         "shared/quarro.hlp is a link in a folder others can change"},
        {"our link in a folder its group can write", perms::owner_all | perms::group_all, false, true,
         "shared/quarro.hlp is a link in a folder others can change"},
        {"another user's link in a sticky folder", sticky, true, true,
         "shared/quarro.hlp is a link owned by another user"},
        {"another user's link in our own folder", perms::owner_all, true, true,
         "shared/quarro.hlp is a link owned by another user"},
    };
    Write("help.txt", "@topic 1\nThrough the link\n");
    const std::string secretText = "a file only its owner may read";
    for (const LinkCase& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.OthersLink && geteuid() != 0) continue;
        std::error_code ignored;
        std::filesystem::remove_all(Directory / "shared", ignored);
        std::filesystem::create_directory(Directory / "shared");
        Write("secret", secretText);
        std::filesystem::permissions(Directory / "secret", perms::owner_read | perms::owner_write);
        std::filesystem::create_symlink("../secret", Directory / "shared" / "quarro.hlp");
        if (test.OthersLink) {
            ASSERT_EQ(lchown((Directory / "shared" / "quarro.hlp").c_str(), 65534, 65534), 0) << std::strerror(errno);
        }
        std::filesystem::permissions(Directory / "shared", test.FolderMode);

        const int status = Run("help.txt shared/quarro.hlp");
        if (test.Refused) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(Read("errors"), std::string("make-help: ") + test.Message + "; shared/quarro.hlp not written\n");
            EXPECT_EQ(Read("secret"), secretText) << "the file the link names is left alone";
        } else {
            EXPECT_EQ(status, 0) << Read("errors");
            EXPECT_EQ(Read("secret"), Page({"Through the link"}));
        }
        EXPECT_TRUE(std::filesystem::is_symlink(Directory / "shared" / "quarro.hlp")) << "the link stays";
    }
}

// Every link on the way is looked at, not just the first.
TEST_F(MakeHelpToolTest, ALinkFurtherOnTheWayCountsAsMuch)
{
    Write("help.txt", "@topic 1\nx\n");
    Write("target.hlp", "an old help file");
    std::filesystem::create_directory(Directory / "shared");
    std::filesystem::create_symlink("../target.hlp", Directory / "shared" / "second.hlp");
    std::filesystem::permissions(Directory / "shared", std::filesystem::perms::all);
    std::filesystem::create_symlink("shared/second.hlp", Directory / "quarro.hlp");
    EXPECT_EQ(Run("help.txt quarro.hlp"), 1);
    EXPECT_EQ(Read("errors"),
              "make-help: shared/second.hlp is a link in a folder others can change; quarro.hlp not written\n");
    EXPECT_EQ(Read("target.hlp"), "an old help file");
}

enum OutputKind { OutputFifo, OutputDirectory, OutputSocket, OutputDevice, OutputLinkToFifo, OutputLoop };

struct OutputCase {
    const char* Name;
    OutputKind Kind;
    const char* Message;
};

// Makes the node at path; false when this user may not (a device node).
bool MakeNode(const std::filesystem::path& path, OutputKind kind)
{
    switch (kind) {
    case OutputFifo: return mkfifo(path.c_str(), 0644) == 0;
    case OutputDirectory: return std::filesystem::create_directory(path);
    case OutputSocket: {
        const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof address.sun_path) return false;
        std::strcpy(address.sun_path, path.c_str());
        const bool bound = bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(socketFd);
        return bound;
    }
    case OutputDevice: return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    case OutputLinkToFifo:
        std::filesystem::create_symlink("fifo", path);
        return mkfifo((path.parent_path() / "fifo").c_str(), 0644) == 0;
    case OutputLoop:
        std::filesystem::create_symlink(path.filename(), path);
        return true;
    }
    return false;
}

std::filesystem::file_type TypeAt(const std::filesystem::path& path)
{
    return std::filesystem::symlink_status(path).type();
}

TEST_F(MakeHelpToolTest, AnOutputThatIsNoRegularFileIsRefusedAndLeftAsItWas)
{
    Write("help.txt", "@topic 1\nx\n");
    const OutputCase cases[] = {
        {"a FIFO", OutputFifo, "quarro.hlp is a FIFO, not a regular file; quarro.hlp not written"},
        {"a directory", OutputDirectory, "quarro.hlp is a directory, not a regular file; quarro.hlp not written"},
        {"a socket", OutputSocket, "quarro.hlp is a socket, not a regular file; quarro.hlp not written"},
        {"a device node", OutputDevice, "quarro.hlp is a device, not a regular file; quarro.hlp not written"},
        {"a link to a FIFO", OutputLinkToFifo, "fifo is a FIFO, not a regular file; quarro.hlp not written"},
        {"a link to itself", OutputLoop, "quarro.hlp: too many levels of links; quarro.hlp not written"},
    };
    for (const OutputCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::filesystem::path output = Directory / "quarro.hlp";
        std::error_code ignored;
        std::filesystem::remove_all(output, ignored);
        std::filesystem::remove(Directory / "fifo", ignored);
        if (!MakeNode(output, test.Kind)) {
            EXPECT_EQ(test.Kind, OutputDevice) << "only a device node may be out of this user's reach";
            continue;
        }
        const std::filesystem::file_type before = TypeAt(output);
        EXPECT_EQ(Run("help.txt quarro.hlp"), 1);
        EXPECT_EQ(Read("errors"), std::string("make-help: ") + test.Message + "\n");
        EXPECT_EQ(TypeAt(output), before) << "left as it was";
        if (test.Kind == OutputLinkToFifo) {
            EXPECT_EQ(TypeAt(Directory / "fifo"), std::filesystem::file_type::fifo);
        }
        for (const std::string& name : Files()) EXPECT_EQ(name.find(".hlp."), std::string::npos) << name;
    }
}

TEST_F(MakeHelpToolTest, ASourceThatIsAFolderOrTooLargeForAHelpSourceIsRefused)
{
    std::filesystem::create_directory(Directory / "folder");
    EXPECT_EQ(Run("folder out.hlp"), 1);
    EXPECT_EQ(Read("errors"), "make-help: cannot read folder: Is a directory\n");

    EXPECT_EQ(Run("/dev/zero out.hlp"), 1);
    EXPECT_EQ(Read("errors"), "make-help: /dev/zero has more than " + std::to_string(HelpSourceMaxBytes) +
                                  " bytes, more than any help source\n");

    const std::string page = "@topic 1\nx\n";
    Write("largest.txt", std::string(HelpSourceMaxBytes - page.size(), '\n') + page);
    EXPECT_EQ(Run("largest.txt out.hlp"), 0) << Read("errors");
    EXPECT_EQ(Read("out.hlp"), Page({"x"}));
    Write("larger.txt", std::string(HelpSourceMaxBytes + 1 - page.size(), '\n') + page);
    EXPECT_EQ(Run("larger.txt other.hlp"), 1);
    EXPECT_NE(Read("errors").find("larger.txt has more than"), std::string::npos) << Read("errors");
    EXPECT_EQ(Files(), (std::vector<std::string>{"errors", "folder", "larger.txt", "largest.txt", "out.hlp"}));
}

}  // namespace
