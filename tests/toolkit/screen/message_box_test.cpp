#include "tests/support/case_names.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/toolkit_globals.h"

namespace {

struct MessageCase {
    bool Monochrome;
    uint8_t Scheme;
    uint8_t FrameAttribute;
};

class MessageBoxDrawing : public DialogTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageBoxDrawing, ShowsTheBoxThenPutsBackEveryCellTheAttributeAndTheCursor)
{
    HeadlessHost.Monochrome = GetParam().Monochrome;
    SchemeBackground = GetParam().Scheme;
    FillScreenPattern();
    CurrentAttribute = 0x9E;
    MoveCursor(7, 20);
    const ScreenState before = CaptureScreenState();
    bool waited = false;

    AtFirstIdleWait(
        [&] {
            waited = true;
            ExpectBoxOver(before, GetParam().FrameAttribute);
            EXPECT_EQ(CharAt(25, 9), 201);
            EXPECT_EQ(CharAt(55, 15), 188);
            EXPECT_EQ(CharAt(40, 15), 205);
            EXPECT_EQ(CharAt(55, 12), 186);
            EXPECT_EQ(RowChars(10, 26, 54), std::string(29, ' '));
            EXPECT_EQ(RowChars(11, 26, 54), " Printer not Ready" + std::string(11, ' '));
            EXPECT_EQ(RowChars(13, 26, 54), " Enter to Continue" + std::string(11, ' '));
            EXPECT_EQ(HeadlessHost.PresentedColumn, 44) << "the cursor waits just after the text";
            EXPECT_EQ(HeadlessHost.PresentedRow, 13);
        },
        "\r");

    ShowMessage("Printer not Ready");

    EXPECT_TRUE(waited);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
    EXPECT_TRUE(HeadlessHost.Keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Displays, MessageBoxDrawing,
                         ::testing::Values(MessageCase{false, 0, 0x0C},   // light red on black
                                           MessageCase{false, 3, 0x3C},   // on the scheme's cyan
                                           MessageCase{true, 3, 0x3F}),  // white on a monochrome display
                         [](const auto& info) {
                             return CaseName({{"Scheme", info.param.Scheme}}) + (info.param.Monochrome ? "Monochrome" : "");
                         });

struct WaitCase {
    const char* Name;
    std::string TypedBefore;
    bool ClosesAtOnce;
    std::string KeysLeft;
};

class MessageBoxWait : public DialogTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(MessageBoxWait, ReadsTheKeysTypedBeforeItOpenedUpToTheClosingEnter)
{
    const WaitCase& c = GetParam();
    FillScreenPattern();
    const ScreenState before = CaptureScreenState();
    TypeKeys(c.TypedBefore);
    bool waited = false;
    AtFirstIdleWait([&] { waited = true; }, "\r");

    ShowMessage("Nothing to print");

    EXPECT_EQ(waited, !c.ClosesAtOnce);
    EXPECT_EQ(std::string(HeadlessHost.Keys.begin(), HeadlessHost.Keys.end()), c.KeysLeft);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxWait,
    ::testing::Values(WaitCase{"WaitingEnter", "\r", true, ""},
                      WaitCase{"OtherKeysThenEnter", "ab\x1b\r", true, ""},
                      WaitCase{"KeysAfterEnterStay", "\rz", true, "z"},
                      WaitCase{"ExtendedKeyWithScanCode13", std::string("\0\x0d", 2), true, ""},
                      WaitCase{"OtherExtendedKeysDoNotClose", std::string("\0\x1c", 2), false, ""},
                      WaitCase{"EscapeDoesNotClose", "\x1b", false, ""},
                      WaitCase{"NothingTyped", "", false, ""}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.Name; });

TEST_F(DialogTest, TheMessageBoxLeavesTheCursorsVisibilityAsItWas)
{
    for (bool visible : {false, true}) {
        SetCursorVisible(visible);
        bool visibleDuringWait = !visible;
        AtFirstIdleWait([&] { visibleDuringWait = HeadlessHost.CursorVisible; }, "\r");
        ShowMessage("Clipboard Pasted");
        EXPECT_EQ(visibleDuringWait, visible);
        EXPECT_EQ(HeadlessHost.CursorVisible, visible);
    }
}

TEST_F(DialogTest, A29CharacterMessageCoversTheRightEdgeOnlyWhileTheBoxIsOpen)
{
    FillScreenPattern();
    const ScreenState before = CaptureScreenState();
    const std::string message = "abcdefghijklmnopqrstuvwxyz123";
    ASSERT_EQ(message.size(), 29U);
    AtFirstIdleWait(
        [&] {
            EXPECT_EQ(RowChars(11, 27, 55), message);
            EXPECT_EQ(AttrAt(55, 11), 0x70);
            EXPECT_EQ(CharAt(56, 11), before.Cells[size_t(CellOffset(56, 11))]);
            EXPECT_EQ(CharAt(55, 10), 186) << "the rest of the edge stands";
        },
        "\r");

    ShowMessage(message);

    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
}

TEST_F(DialogTest, FromThe30thCharacterOnTheTextLandsOutsideTheBoxAndStays)
{
    FillScreenPattern();
    ScreenState expected = CaptureScreenState();
    // 57 characters: 27..80 on row 11 and three more on row 12.
    const std::string message = std::string(29, 'm') + std::string(25, 'o') + "XYZ";
    for (int column = 56; column <= 80; ++column) {
        expected.Cells[size_t(CellOffset(column, 11))] = 'o';
        expected.Cells[size_t(CellOffset(column, 11) + 1)] = 0x70;
    }
    for (int column = 1; column <= 3; ++column) {
        expected.Cells[size_t(CellOffset(column, 12))] = uint8_t("XYZ"[column - 1]);
        expected.Cells[size_t(CellOffset(column, 12) + 1)] = 0x70;
    }
    TypeKeys("\r");

    ShowMessage(message);

    EXPECT_EQ(ScreenStateDifference(expected, CaptureScreenState()), "");
}

TEST_F(DialogTest, ACallersSmallerWindowIsGoneAndItsCursorPlacedOnTheWholeScreen)
{
    SetWindow(10, 5, 40, 20);
    MoveCursor(3, 4);
    TypeKeys("\r");

    ShowMessage(MakeString("Printer not ready"));

    EXPECT_EQ(CurrentWindow().Left, 1);
    EXPECT_EQ(CurrentWindow().Bottom, 25);
    EXPECT_EQ(Console.CursorX, 3);
    EXPECT_EQ(Console.CursorY, 4);
}

}  // namespace
