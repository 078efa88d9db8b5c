#include "console/heap.h"
#include "tests/support/case_names.h"
#include "tests/support/program_fixture.h"
#include "toolkit/editor/string_utils.h"

namespace {

using namespace std::string_literals;

struct TextCase {
    std::string Source;
    std::string Result;
};

std::string AllCodesFrom(int first, int last)
{
    std::string text;
    for (int code = first; code <= last; ++code) text += char(code);
    return text;
}

void PrintTo(const TextCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.Source); }

class LowerCase : public ProgramTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(LowerCase, RaisesTheCodesFromAToUnderscoreAndLeavesTheHeapAsItFoundIt)
{
    const ShortString source = MakeString(GetParam().Source);
    const size_t freeBefore = HeapFree();
    const HeapMark markBefore = MarkHeap();
    const ShortString result = LowerCaseText(source);
    EXPECT_EQ(std::string(TextOf(result)), GetParam().Result);
    EXPECT_EQ(std::string(TextOf(source)), GetParam().Source) << "the source is not touched";
    EXPECT_EQ(HeapFree(), freeBefore);
    EXPECT_EQ(MarkHeap().Top, markBefore.Top);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LowerCase,
    ::testing::Values(TextCase{"Hello World 42", "hello world 42"}, TextCase{"", ""},
                      TextCase{"A[B]^_", "a{b}~\x7f"}, TextCase{"[\\]^_", "{|}~\x7f"},
                      TextCase{"@AZ[", "@az{"}, TextCase{"`{|}~\x7f", "`{|}~\x7f"},
                      TextCase{"abc xyz 0123456789 !?,.", "abc xyz 0123456789 !?,."},
                      TextCase{AllCodesFrom(128, 255), AllCodesFrom(128, 255)},
                      TextCase{AllCodesFrom(0, 64), AllCodesFrom(0, 64)},
                      TextCase{AllCodesFrom(65, 95), AllCodesFrom(97, 127)},
                      TextCase{std::string(255, 'Q'), std::string(255, 'q')}),
    [](const auto& info) { return TextName(info.param.Source); });

TEST_F(ProgramTest, LowerCaseTextTakesItsScratchStringFromTheHeap)
{
    ResetHeap(128);
    const ShortString source = MakeString("ABC");
    const int code = RunHeadless([&] { LowerCaseText(source); });
    EXPECT_EQ(code, RunErrorOutOfMemory);
}

TEST_F(ProgramTest, LowerCaseTextGivesItsScratchBackEvenAmongOtherBlocks)
{
    void* below = GetMemory(100);
    const size_t freeBefore = HeapFree();
    for (int i = 0; i < 2000; ++i) LowerCaseText(MakeString("Repeated"));
    EXPECT_EQ(HeapFree(), freeBefore);
    FreeMemory(below, 100);
}

class Trim : public ProgramTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Trim, DropsLeadingAndTrailingBlanksOnly)
{
    ShortString text = MakeString(GetParam().Source);
    TrimSpaces(text);
    EXPECT_EQ(std::string(TextOf(text)), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Trim,
    ::testing::Values(TextCase{"  12 ", "12"}, TextCase{" a  b ", "a  b"}, TextCase{"   ", ""},
                      TextCase{"", ""}, TextCase{" ", ""}, TextCase{"x", "x"}, TextCase{"12", "12"},
                      TextCase{"\t12 ", "\t12"}, TextCase{" 12\t", "12\t"}, TextCase{"\t \t", "\t \t"},
                      TextCase{" \x01 ", "\x01"}, TextCase{"\xff  ", "\xff"},
                      TextCase{"  x" + std::string(250, ' '), "x"},
                      TextCase{std::string(255, ' '), ""}, TextCase{"ab" + std::string(253, ' '), "ab"}),
    [](const auto& info) { return TextName(info.param.Source); });

}  // namespace
