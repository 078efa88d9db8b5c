/*
 * Reads message boxes straight from the screen cells while a body under test waits in them,
 * answers each with Enter through the host's wait hook, and hands the readings on for comparison.
 */
#include "tests/toolkit/comments/message_watch.h"

BoxSeen ReadMessageBox()
{
    std::string message = RowChars(MessageBoxArea.Top + 2, MessageBoxArea.Left + 2, MessageBoxArea.Right - 1);
    // For an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
    message.erase(message.find_last_not_of(' ') + 1);
    const bool framed = CharAt(MessageBoxArea.Left, MessageBoxArea.Top) == 201 &&
                        CharAt(MessageBoxArea.Right, MessageBoxArea.Bottom) == 188 &&
                        RowChars(MessageBoxArea.Top + 4, 27, 43) == "Enter to Continue";
    return {message, HeadlessHost.CursorVisible, framed};
}

std::vector<BoxSeen> RunClosingBoxes(const std::function<void()>& body)
{
    std::vector<BoxSeen> boxes;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::Idle || !HeadlessHost.Keys.empty()) return;
        boxes.push_back(ReadMessageBox());
        TypeKeys("\r");
    };
    const int outcome = RunHeadless(body);
    // The hook refers to the local boxes, so it must not outlive this call.
    HeadlessHost.WaitHook = nullptr;
    EXPECT_EQ(outcome, HeadlessReturned);
    return boxes;
}

std::vector<std::string> MessagesOf(const std::vector<BoxSeen>& boxes)
{
    std::vector<std::string> messages;
    for (const BoxSeen& box : boxes) {
        EXPECT_TRUE(box.Framed) << box.Message;
        messages.push_back(box.Message);
    }
    return messages;
}
