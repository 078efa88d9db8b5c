#include "tests/support/run_command.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

std::string MakeTemporaryFolder(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

CommandResult RunCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         const char* outputPath)
{
    const std::string folder = MakeTemporaryFolder("crawly-command");
    if (folder.empty() || arguments.empty()) return {};
    const std::string output = outputPath != nullptr ? outputPath : folder + "/output";
    const std::string errors = folder + "/errors";
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || out < 0 || err < 0) _exit(120);
        dup2(input, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        execvp(argv[0], argv.data());
        _exit(127);
    }
    CommandResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outputPath == nullptr) result.Output = ReadWholeFile(output);
    result.Errors = ReadWholeFile(errors);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
