#pragma once
// Runs a program the way a shell runs a command with no terminal: standard
// input from /dev/null, standard output and error captured, and waits for it.

#include <string>
#include <vector>

struct CommandResult {
    int Status = -1;      // the exit status, or 128 + the signal that ended it
    std::string Output;   // standard output, unless it went to outputPath
    std::string Errors;   // standard error
};

// arguments[0] is the program's path. environment entries ("NAME=value")
// are set for the program on top of the test's own environment; outputPath,
// when given, receives standard output instead of the capture.
CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, const char* outputPath = nullptr);

// The whole content of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// A new empty folder under the temporary folder, named after prefix.
std::string MakeTemporaryFolder(const char* prefix);
