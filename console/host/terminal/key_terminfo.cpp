// Kept apart because <term.h> defines a macro for every capability name.
#include <term.h>

#include "console/host/key_codes.h"
#include "console/host/terminal/key_decoder.h"

struct TerminfoKey {
    const char* Capability;
    uint8_t Scan;
};

// kf13 and above are left out: terminals number them differently (rxvt's
// kf13 is Shift-F3, xterm's Shift-F1), and the built-in forms already know
// each terminal's modified function keys.
constexpr TerminfoKey TerminfoKeys[] = {
    {"kcuu1", ScanUp}, {"kcud1", ScanDown}, {"kcub1", ScanLeft}, {"kcuf1", ScanRight},
    {"khome", ScanHome}, {"kend", ScanEnd}, {"kpp", ScanPageUp}, {"knp", ScanPageDown},
    {"kich1", ScanInsert}, {"kdch1", ScanDelete},
    {"kf1", ScanOfF(1)}, {"kf2", ScanOfF(2)}, {"kf3", ScanOfF(3)}, {"kf4", ScanOfF(4)},
    {"kf5", ScanOfF(5)}, {"kf6", ScanOfF(6)}, {"kf7", ScanOfF(7)}, {"kf8", ScanOfF(8)},
    {"kf9", ScanOfF(9)}, {"kf10", ScanOfF(10)}, {"kf11", ScanF11}, {"kf12", ScanF12},
    {"kcbt", ScanShiftTab},
    {"kLFT5", ScanCtrlLeft}, {"kRIT5", ScanCtrlRight}, {"kLFT6", ScanCtrlLeft}, {"kRIT6", ScanCtrlRight},
    {"kHOM5", ScanCtrlHome}, {"kEND5", ScanCtrlEnd}, {"kPRV5", ScanCtrlPageUp}, {"kNXT5", ScanCtrlPageDown},
    {"kUP5", ScanCtrlUp}, {"kDN5", ScanCtrlDown}, {"kIC5", ScanCtrlInsert}, {"kDC5", ScanCtrlDelete},
    {"kLFT", ScanLeft}, {"kRIT", ScanRight}, {"kUP", ScanUp}, {"kDN", ScanDown},
    {"kHOM", ScanHome}, {"kEND", ScanEnd}, {"kPRV", ScanPageUp}, {"kNXT", ScanPageDown},
    {"kIC", ScanInsert}, {"kDC", ScanDelete},
    {"kLFT3", ScanAltLeft}, {"kRIT3", ScanAltRight}, {"kUP3", ScanAltUp}, {"kDN3", ScanAltDown},
    {"kHOM3", ScanAltHome}, {"kEND3", ScanAltEnd}, {"kPRV3", ScanAltPageUp}, {"kNXT3", ScanAltPageDown},
    {"kIC3", ScanAltInsert}, {"kDC3", ScanAltDelete},
};

void AddTerminfoKeys(KeyDecoder& decoder)
{
    for (const TerminfoKey& key : TerminfoKeys) {
        const char* value = tigetstr(key.Capability);
        if (value == nullptr || value == reinterpret_cast<const char*>(-1)) continue;
        AddKeySequence(decoder, value, key.Scan);
    }
}
