#include "tools/command_line/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "program_version.h"

std::string VersionLine(std::string_view programName)
{
    std::string line(programName);
    if (programName != ProjectName) line += " (" + std::string(ProjectName) + ")";
    return line + " " + std::string(ProjectVersion) + "\n";
}

static CommandLineAnswer Refuse(const ProgramUsage& usage, const std::string& problem)
{
    CommandLineAnswer answer;
    answer.Status = 2;
    answer.Errors = std::string(usage.Name) + ": " + problem + "\n" + std::string(usage.Text);
    return answer;
}

static std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

CommandLineAnswer AnswerCommandLine(const std::vector<std::string_view>& arguments, const ProgramUsage& usage)
{
    CommandLineAnswer answer;
    bool optionsEnded = false;
    for (std::string_view argument : arguments) {
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            answer.Operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            answer.Status = 0;
            answer.Output = std::string(usage.Text);
            return answer;
        } else if (argument == "--version") {
            answer.Status = 0;
            answer.Output = VersionLine(usage.Name);
            return answer;
        } else {
            return Refuse(usage, "unknown option " + Quoted(argument));
        }
    }
    if (int(answer.Operands.size()) == usage.Operands) return answer;
    if (usage.Operands == 0) return Refuse(usage, "unknown argument " + Quoted(answer.Operands[0]));
    return Refuse(usage, "takes " + std::to_string(usage.Operands) + " arguments, but was given " +
                             std::to_string(answer.Operands.size()));
}

int ReadCommandLine(int argc, const char* const* argv, const ProgramUsage& usage, std::vector<std::string>& operands)
{
    std::vector<std::string_view> arguments;
    for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
    CommandLineAnswer answer = AnswerCommandLine(arguments, usage);
    if (answer.Status == CommandLineRun) {
        operands = std::move(answer.Operands);
        return CommandLineRun;
    }
    std::fputs(answer.Errors.c_str(), stderr);
    std::fputs(answer.Output.c_str(), stdout);
    // A full disk or a closed pipe must not pass for a printed answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%.*s: cannot write the answer: %s\n", int(usage.Name.size()), usage.Name.data(),
                     std::strerror(errno));
        return 1;
    }
    return answer.Status;
}
