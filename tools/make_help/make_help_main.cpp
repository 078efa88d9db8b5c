// make-help SOURCE OUTPUT: builds the help file OUTPUT from the plain text
// SOURCE. A source that does not make a valid help file is rejected with its
// line number and what is wrong, and OUTPUT is then left as it was.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/make_help/help_source.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make-help SOURCE OUTPUT\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream input(sourcePath, std::ios::binary);
    if (!input) {
        std::cerr << "make-help: cannot read " << sourcePath << "\n";
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    if (input.bad()) {
        std::cerr << "make-help: cannot read " << sourcePath << "\n";
        return 1;
    }
    const HelpBuildResult result = BuildHelpFile(source);
    if (!result.Ok) {
        std::cerr << "make-help: " << sourcePath;
        if (result.Line > 0) std::cerr << ":" << result.Line;
        std::cerr << ": " << result.Message << "; " << outputPath << " not written\n";
        return 1;
    }
    const std::string error = WriteFileWhole(outputPath, result.Bytes);
    if (!error.empty()) {
        std::cerr << "make-help: " << error << "\n";
        return 1;
    }
    return 0;
}
