#include "tools/make_help/help_source.h"

#include <cstdio>
#include <vector>

#include "toolkit/screen/help_file_format.h"

constexpr int HelpLineMaxChars = HelpLineStride - 1;
constexpr std::string_view TopicDirective = "@topic";

struct SourcePage {
    int Topic = 0;
    std::vector<std::string_view> Lines;
    std::vector<int> LineNumbers;  // where each line stands in the source
};

static HelpBuildResult Rejection(int line, std::string message)
{
    HelpBuildResult result;
    result.Line = line;
    result.Message = std::move(message);
    return result;
}

static std::string Hex(unsigned char value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The topic number of an "@topic N [title]" line; 0 when there is none.
static int TopicNumber(std::string_view line)
{
    std::string_view rest = line.substr(TopicDirective.size());
    if (rest.empty() || rest.front() != ' ') return 0;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    int number = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        number = number * 10 + (rest[digits] - '0');
        if (number > HelpTopicMax) return HelpTopicMax + 1;
        ++digits;
    }
    if (digits == 0 || (digits < rest.size() && rest[digits] != ' ')) return 0;
    return number;
}

// Drops the empty lines that end the page; the line number of the first line
// past the page's last, or 0 when the page fits.
static int ClosePage(SourcePage& page)
{
    while (!page.Lines.empty() && page.Lines.back().empty()) {
        page.Lines.pop_back();
        page.LineNumbers.pop_back();
    }
    return int(page.Lines.size()) > HelpPageLines ? page.LineNumbers[HelpPageLines] : 0;
}

static HelpBuildResult TooManyLines(const SourcePage& page, int line)
{
    return Rejection(line, "topic " + std::to_string(page.Topic) + " has more than " + std::to_string(HelpPageLines) +
                               " lines");
}

static void AppendPage(std::string& bytes, const SourcePage& page)
{
    std::string record(HelpPageBytes, '\0');
    for (size_t k = 0; k < page.Lines.size(); ++k) {
        const size_t at = k * HelpLineStride;
        record[at] = char(page.Lines[k].size());
        record.replace(at + 1, page.Lines[k].size(), page.Lines[k]);
    }
    bytes += record;
}

HelpBuildResult BuildHelpFile(std::string_view source)
{
    std::vector<SourcePage> pages;
    int lineNumber = 0;
    while (!source.empty()) {
        ++lineNumber;
        const size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A source with lines ended by CR alone reads as one line, whose
        // first may well be a topic's: no help file is made of that.
        if (const size_t cr = line.find('\r'); cr != std::string_view::npos)
            return Rejection(lineNumber, "character 0x0D in column " + std::to_string(cr + 1) +
                                             ": lines end in LF or CR LF, never in CR alone");

        if (line.starts_with('@')) {
            if (!line.starts_with(TopicDirective) ||
                (line.size() > TopicDirective.size() && line[TopicDirective.size()] != ' '))
                return Rejection(lineNumber, "a line starting with '@' must be \"@topic N\"");
            const int topic = TopicNumber(line);
            if (topic == 0) return Rejection(lineNumber, "\"@topic\" needs a topic number from 1");
            if (topic > HelpTopicMax)
                return Rejection(lineNumber, "topic numbers go up to " + std::to_string(HelpTopicMax));
            if (!pages.empty()) {
                if (const int overflow = ClosePage(pages.back())) return TooManyLines(pages.back(), overflow);
            }
            const int expected = int(pages.size()) + 1;
            if (topic != expected)
                return Rejection(lineNumber, "topic " + std::to_string(topic) + " where topic " +
                                                 std::to_string(expected) + " comes next; topics go 1, 2, 3... in order");
            pages.push_back({topic, {}, {}});
            continue;
        }
        for (size_t column = 0; column < line.size(); ++column) {
            const auto character = static_cast<unsigned char>(line[column]);
            if (character < 32 || character > 126)
                return Rejection(lineNumber, "character " + Hex(character) + " in column " +
                                                 std::to_string(column + 1) + " is not printable ASCII");
        }
        if (pages.empty()) {
            if (line.empty()) continue;
            return Rejection(lineNumber, "text before the first \"@topic\" line");
        }
        if (int(line.size()) > HelpLineMaxChars)
            return Rejection(lineNumber, "the line has " + std::to_string(line.size()) + " characters; at most " +
                                             std::to_string(HelpLineMaxChars) + " fit a help line");
        pages.back().Lines.push_back(line);
        pages.back().LineNumbers.push_back(lineNumber);
    }
    if (pages.empty()) return Rejection(0, "no \"@topic\" line: the source has no pages");
    if (const int overflow = ClosePage(pages.back())) return TooManyLines(pages.back(), overflow);

    HelpBuildResult result;
    result.Ok = true;
    for (const SourcePage& page : pages) AppendPage(result.Bytes, page);
    return result;
}
