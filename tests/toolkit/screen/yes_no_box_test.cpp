#include "console/host/key_codes.h"
#include "tests/support/case_names.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/screen/toolkit_globals.h"
#include "toolkit/screen/yes_no_box.h"

namespace {

using namespace std::string_literals;


struct AnswerCase {
    char Key;
    bool Answer;
    bool Monochrome;
    uint8_t FrameAttribute;
};

class YesNoAnswer : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(YesNoAnswer, AsksInTheBoxAndPutsBackEveryCellTheAttributeAndTheCursorShown)
{
    const AnswerCase& c = GetParam();
    HeadlessHost.Monochrome = c.Monochrome;
    SchemeBackground = 2;
    FillScreenPattern();
    CurrentAttribute = 0x4B;
    MoveCursor(70, 3);
    SetCursorVisible(false);
    const ScreenState before = CaptureScreenState();
    bool waited = false;
    AtFirstIdleWait(
        [&] {
            waited = true;
            ExpectBoxOver(before, c.FrameAttribute);
            EXPECT_EQ(CharAt(25, 15), 200);
            EXPECT_EQ(CharAt(55, 9), 187);
            EXPECT_EQ(RowChars(11, 26, 54), " Delete Record: Are you Sure?");
            EXPECT_EQ(RowChars(12, 26, 54), std::string(29, ' '));
            EXPECT_EQ(RowChars(13, 26, 54), "   <Y>es    <N>o     F1=Help ");
            EXPECT_FALSE(HeadlessHost.CursorVisible);
        },
        std::string(1, c.Key));

    const bool answer = AskYesNo("Delete Record: Are you Sure?", 5);

    EXPECT_TRUE(waited);
    EXPECT_EQ(answer, c.Answer);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
    EXPECT_TRUE(HeadlessHost.CursorVisible) << "shown even though it was hidden before";
    EXPECT_EQ(Console.CursorStartLine, c.Monochrome ? 12 : 6);
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNoAnswer,
                         ::testing::Values(AnswerCase{'Y', true, false, 0x2A},
                                           AnswerCase{'y', true, false, 0x2A},
                                           AnswerCase{'N', false, false, 0x2A},
                                           AnswerCase{'n', false, true, 0x2F}),
                         [](const auto& info) {
                             return TextName(std::string(1, info.param.Key)) + (info.param.Monochrome ? "Monochrome" : "");
                         });

// A program's key line lists the question's keys while it is open; a row
// off the screen names none, and nothing is written for it, on the screen or
// past it.
TEST_F(DialogTest, AProgramsKeyLineListsTheQuestionsKeysWhileItIsOpen)
{
    for (const int row : {25, 1, 0, 26, 200, 255}) {
        SCOPED_TRACE(row);
        const bool listed = row >= 1 && row <= 25;
        FillScreenPattern();
        KeyLineRow = uint8_t(row);
        KeyLineAttribute = 0x70;
        const ScreenState before = CaptureScreenState();
        bool waited = false;
        AtFirstIdleWait(
            [&] {
                waited = true;
                if (!listed) {
                    ExpectBoxOver(before, 0x0A);
                    return;
                }
                EXPECT_EQ(RowChars(row, 1, 80), "Y=yes   N=no   F1=help" + std::string(58, ' '));
                for (int column = 1; column <= 80; ++column) EXPECT_EQ(AttrAt(column, row), 0x70) << column;
            },
            "n");
        AskYesNo("Save changes?", 1);
        EXPECT_TRUE(waited);
        EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "") << "the key line is the program's again";
    }
}

TEST_F(DialogTest, OnlyYAndNAnswerEveryOtherKeyIsIgnored)
{
    for (int key = 1; key < 256; ++key) {
        if (std::string_view("YyNn").find(char(key)) == std::string_view::npos) TypeKey(uint8_t(key));
    }
    // Alt-Y is 0, 21; an extended key whose scan code is the byte of "y" must
    // not count as a "y" either.
    TypeKeys("\0\x15\0y\0N\0\x48"s);
    bool waited = false;
    AtFirstIdleWait([&] { waited = true; }, "y");

    EXPECT_TRUE(AskYesNo("Save changes?", 1));

    EXPECT_TRUE(waited) << "nothing before the typed y answered";
    EXPECT_TRUE(HeadlessHost.Keys.empty());
}

TEST_F(DialogTest, AnAnswerTypedBeforeTheBoxOpenedAnswersAtOnce)
{
    FillScreenPattern();
    const ScreenState before = CaptureScreenState();
    TypeKeys("nY");
    bool waited = false;
    AtFirstIdleWait([&] { waited = true; }, "y");

    EXPECT_FALSE(AskYesNo("Save changes?", 1));

    EXPECT_FALSE(waited);
    EXPECT_EQ(std::string(HeadlessHost.Keys.begin(), HeadlessHost.Keys.end()), "Y");
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
}

TEST_F(DialogTest, F1ShowsTheHelpPageAsOftenAsPressedAndTheQuestionComesBackUnchanged)
{
    WriteNumberedHelpFile(5);
    FillScreenPattern();
    SetCursorVisible(false);
    const ScreenState before = CaptureScreenState();
    ScreenState box;
    int boxWaits = 0;
    int helpPages = 0;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind == HeadlessWait::Idle) {
            if (boxWaits > 10) {
                ADD_FAILURE() << "the box keeps waiting";
                StopHeadless();
            }
            if (boxWaits++ == 0) {
                box = CaptureScreenState();
            } else {
                EXPECT_EQ(ScreenStateDifference(box, CaptureScreenState()), "") << "wait " << boxWaits;
            }
            if (helpPages < 3) {
                TypeExtendedKey(ScanF1);
            } else {
                TypeKey('y');
            }
        } else if (kind == HeadlessWait::KeyRead) {
            ++helpPages;
            EXPECT_EQ(RowChars(2, 30, 64), "Quarro! Help System:    Record List");
            EXPECT_EQ(RowChars(4, 1, 15), "Page of topic 3");
            EXPECT_FALSE(HeadlessHost.CursorVisible);
            // Closing with an extended key whose scan code is the byte of "y":
            // a viewer that left the second byte behind would answer the box.
            if (helpPages == 2) {
                TypeExtendedKey('y');
            } else {
                TypeKey('x');
            }
        }
    };

    bool answer = false;
    EXPECT_EQ(RunHeadless([&] { answer = AskYesNo("Save changes?", 3); }), HeadlessReturned);

    EXPECT_TRUE(answer);
    EXPECT_EQ(helpPages, 3);
    EXPECT_EQ(boxWaits, 4);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
    EXPECT_TRUE(HeadlessHost.CursorVisible);
    EXPECT_EQ(LastIoStatus, 0);
}

}  // namespace
