#pragma once
// Runs a facility that may report in message boxes, reads each box while it
// waits, and closes it with Enter.

#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_fixture.h"
#include "toolkit/screen/message_box.h"

struct BoxSeen {
    std::string Message;   // the box's text line, without the blanks after it
    bool CursorVisible;    // while the box waited
    bool Framed;           // the frame and "Enter to Continue" were there
};

inline BoxSeen ReadMessageBox()
{
    std::string message = RowChars(MessageBoxArea.Top + 2, MessageBoxArea.Left + 2, MessageBoxArea.Right - 1);
    message.erase(message.find_last_not_of(' ') + 1);
    const bool framed = CharAt(MessageBoxArea.Left, MessageBoxArea.Top) == 201 &&
                        CharAt(MessageBoxArea.Right, MessageBoxArea.Bottom) == 188 &&
                        RowChars(MessageBoxArea.Top + 4, 27, 43) == "Enter to Continue";
    return {message, HeadlessHost.CursorVisible, framed};
}

// The boxes body showed, in order. Fails the test when body does not return
// by itself.
inline std::vector<BoxSeen> RunClosingBoxes(const std::function<void()>& body)
{
    std::vector<BoxSeen> boxes;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::Idle || !HeadlessHost.Keys.empty()) return;
        boxes.push_back(ReadMessageBox());
        TypeKeys("\r");
    };
    const int outcome = RunHeadless(body);
    HeadlessHost.WaitHook = nullptr;
    EXPECT_EQ(outcome, HeadlessReturned);
    return boxes;
}

// The messages of boxes, for comparing in one go.
inline std::vector<std::string> MessagesOf(const std::vector<BoxSeen>& boxes)
{
    std::vector<std::string> messages;
    for (const BoxSeen& box : boxes) {
        EXPECT_TRUE(box.Framed) << box.Message;
        messages.push_back(box.Message);
    }
    return messages;
}
