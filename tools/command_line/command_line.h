#pragma once
// The command line every program of the project reads the same way: --help
// (or -h) prints the program's usage and --version its name and version, both
// on standard output with status 0; an unknown option, or operands the
// program does not take, print the usage on standard error with status 2.
// "--" ends the options, so an operand may begin with '-'.

#include <string>
#include <string_view>
#include <vector>

struct ProgramUsage {
    std::string_view Name;   // the program's name, as typed
    std::string_view Text;   // what --help prints, ending with a line end
    int Operands = 0;        // how many the program takes, exactly
};

// Status of an answer that lets the program run.
constexpr int CommandLineRun = -1;

struct CommandLineAnswer {
    int Status = CommandLineRun;     // CommandLineRun, or the exit status
    std::string Output;              // for standard output
    std::string Errors;              // for standard error
    std::vector<std::string> Operands;
};

// What the arguments (without the program's own name) ask for. Pure.
CommandLineAnswer AnswerCommandLine(const std::vector<std::string_view>& arguments, const ProgramUsage& usage);

// Answers argv: returns CommandLineRun with the operands when the program is
// to run, else prints the answer and gives the exit status (1 when standard
// output could not take it).
int ReadCommandLine(int argc, const char* const* argv, const ProgramUsage& usage,
                    std::vector<std::string>& operands);

// "crawlywobblers 1.0.0", or for the other programs "make-help (crawlywobblers) 1.0.0".
std::string VersionLine(std::string_view programName);
