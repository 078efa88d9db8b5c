// Stands in for libFuzzer where it is not built: feeds the target's
// LLVMFuzzerTestOneInput every file named on the command line, then a fixed
// number of seeded random inputs of varied lengths. The inputs mix random
// bytes with the tokens of the target's dictionary, so they reach past the
// first byte of a sequence. Takes libFuzzer's -runs=, -seed= and -dict=.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

struct ReplayOptions {
    long Runs = 1000;
    unsigned Seed = 1;
    std::string Dictionary;
    std::vector<std::string> Files;
};

static bool ReadWholeFile(const std::string& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A dictionary line is name="value" (or "value") with \\, \" and \xNN
// escapes; lines starting with # are comments.
static std::vector<std::string> ParseDictionary(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string_view::npos || close <= open) continue;
        std::string token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 >= close) {
                token += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < close && HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
                token += char(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
                i += 3;
            } else {
                token += line[++i];
            }
        }
        if (!token.empty()) tokens.push_back(token);
    }
    return tokens;
}

static void ParseOptions(int argc, char** argv, ReplayOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("-runs=", 0) == 0) {
            options.Runs = std::strtol(argument.c_str() + 6, nullptr, 10);
        } else if (argument.rfind("-seed=", 0) == 0) {
            options.Seed = unsigned(std::strtoul(argument.c_str() + 6, nullptr, 10));
        } else if (argument.rfind("-dict=", 0) == 0) {
            options.Dictionary = argument.substr(6);
        } else if (argument.rfind("-", 0) == 0) {
            std::fprintf(stderr, "ignoring the libFuzzer option %s\n", argument.c_str());
        } else {
            options.Files.push_back(argument);
        }
    }
}

// Mostly short inputs, where a decoder's corner cases live, and some long
// ones for whatever only shows with volume.
static std::string RandomInput(std::mt19937& random, const std::vector<std::string>& tokens)
{
    const unsigned kind = random() % 10;
    const size_t length = kind < 4 ? random() % 17 : kind < 8 ? random() % 257 : random() % 4097;
    std::string input;
    while (input.size() < length) {
        const unsigned pick = random() % 8;
        if (pick < 3 && !tokens.empty()) {
            input += tokens[random() % tokens.size()];
        } else if (pick < 5) {
            input += char(random() % 256);
        } else if (pick < 7) {
            input += char(0x20 + random() % 0x5F);
        } else if (!input.empty() && random() % 2 == 0) {
            const size_t from = random() % input.size();
            input += input.substr(from, 1 + random() % 16);
        } else {
            // Long runs of one piece find the limits of buffers and counters.
            const std::string piece = tokens.empty() || random() % 2 == 0 ? std::string(1, char(random() % 256))
                                                                          : tokens[random() % tokens.size()];
            for (unsigned count = 1 + random() % 64; count > 0; --count) input += piece;
        }
    }
    input.resize(length);
    return input;
}

int main(int argc, char** argv)
{
    ReplayOptions options;
    ParseOptions(argc, argv, options);
    std::vector<std::string> tokens;
    if (!options.Dictionary.empty()) {
        std::string text;
        if (!ReadWholeFile(options.Dictionary, text)) {
            std::fprintf(stderr, "cannot read the dictionary %s\n", options.Dictionary.c_str());
            return 2;
        }
        tokens = ParseDictionary(text);
    }
    for (const std::string& path : options.Files) {
        std::string input;
        if (!ReadWholeFile(path, input)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::mt19937 random(options.Seed);
    for (long run = 0; run < options.Runs; ++run) {
        const std::string input = RandomInput(random, tokens);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("%zu files and %ld random inputs passed\n", options.Files.size(), options.Runs);
    return 0;
}
