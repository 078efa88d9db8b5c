// make-help SOURCE OUTPUT: builds the help file OUTPUT from the plain text
// SOURCE. A source that does not make a valid help file is rejected with its
// line number and what is wrong, and OUTPUT is then left as it was. So is
// an OUTPUT that is not a regular file (a link of the user's own is written
// through), or that is SOURCE itself; a SOURCE too large for any help file is
// not read to its end.

#include <iostream>
#include <string>
#include <vector>

#include "tools/command_line/command_line.h"
#include "tools/make_help/help_files.h"
#include "tools/make_help/help_source.h"

// The README, the manual page and this say the same.
constexpr ProgramUsage MakeHelpUsage{"make-help", R"(Usage: make-help SOURCE OUTPUT
       make-help [--help | --version]

Builds the help file OUTPUT (quarro.hlp, one 2,000-byte page per help topic)
from the plain text SOURCE:

  @topic N title    starts the page of topic N; topics go 1, 2, 3... in order
  any other line    the next line of the page, shown as written

A page holds at most 20 lines of at most 79 printable ASCII characters; empty
lines at the end of a page and before the first topic are dropped, and no
other line may begin with '@'. Lines end in LF or CR LF. A source that breaks
a rule is rejected with its line number, and OUTPUT is then left as it was;
so is a source larger than 1 MiB, an OUTPUT that is SOURCE itself (by any
name), and one that is not a regular file. A link is written through to the
file it names when it is the user's own, in a folder no one else can change
(or a sticky one); any other link is refused. Exit status: 0 when OUTPUT was
written, 1 when it was not, 2 for a wrong command line.

Manual: in the build folder, man -l docs/make-help.1
)", 2};

int main(int argc, char** argv)
{
    std::vector<std::string> operands;
    const int status = ReadCommandLine(argc, argv, MakeHelpUsage, operands);
    if (status != CommandLineRun) return status;
    const std::string sourcePath = operands[0];
    const std::string outputPath = operands[1];
    std::string source;
    FileIdentity sourceFile;
    if (const std::string error = ReadSourceFile(sourcePath, source, sourceFile); !error.empty()) {
        std::cerr << "make-help: " << error << "\n";
        return 1;
    }
    const HelpBuildResult result = BuildHelpFile(source);
    if (!result.Ok) {
        std::cerr << "make-help: " << sourcePath;
        if (result.Line > 0) std::cerr << ":" << result.Line;
        std::cerr << ": " << result.Message << "; " << outputPath << " not written\n";
        return 1;
    }
    const std::string error = WriteFileWhole(outputPath, result.Bytes, sourceFile, sourcePath);
    if (!error.empty()) {
        std::cerr << "make-help: " << error << "\n";
        return 1;
    }
    return 0;
}
