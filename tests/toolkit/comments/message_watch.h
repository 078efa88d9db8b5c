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

BoxSeen ReadMessageBox();

// The boxes body showed, in order. Fails the test when body does not return
// by itself.
std::vector<BoxSeen> RunClosingBoxes(const std::function<void()>& body);

// The messages of boxes, for comparing in one go.
std::vector<std::string> MessagesOf(const std::vector<BoxSeen>& boxes);
