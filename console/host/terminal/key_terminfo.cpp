// Kept apart because <term.h> defines a macro for every capability name.
#include <term.h>

#include "console/host/terminal/key_decoder.h"

struct TerminfoKey {
    const char* Capability;
    uint8_t Scan;
};

// kf13 and above are left out: terminals number them differently (rxvt's
// kf13 is Shift-F3, xterm's Shift-F1), and the built-in forms already know
// each terminal's modified function keys.
constexpr TerminfoKey TerminfoKeys[] = {
    {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77},
    {"khome", 71}, {"kend", 79}, {"kpp", 73}, {"knp", 81}, {"kich1", 82}, {"kdch1", 83},
    {"kf1", 59}, {"kf2", 60}, {"kf3", 61}, {"kf4", 62}, {"kf5", 63},
    {"kf6", 64}, {"kf7", 65}, {"kf8", 66}, {"kf9", 67}, {"kf10", 68},
    {"kf11", 133}, {"kf12", 134}, {"kcbt", 15},
    {"kLFT5", 115}, {"kRIT5", 116}, {"kLFT6", 115}, {"kRIT6", 116},
    {"kHOM5", 119}, {"kEND5", 117}, {"kPRV5", 132}, {"kNXT5", 118},
    {"kUP5", 141}, {"kDN5", 145}, {"kIC5", 146}, {"kDC5", 147},
    {"kLFT", 75}, {"kRIT", 77}, {"kUP", 72}, {"kDN", 80},
    {"kHOM", 71}, {"kEND", 79}, {"kPRV", 73}, {"kNXT", 81}, {"kIC", 82}, {"kDC", 83},
    {"kLFT3", 155}, {"kRIT3", 157}, {"kUP3", 152}, {"kDN3", 160},
    {"kHOM3", 151}, {"kEND3", 159}, {"kPRV3", 153}, {"kNXT3", 161}, {"kIC3", 162}, {"kDC3", 163},
};

void AddTerminfoKeys(KeyDecoder& decoder)
{
    for (const TerminfoKey& key : TerminfoKeys) {
        const char* value = tigetstr(key.Capability);
        if (value == nullptr || value == reinterpret_cast<const char*>(-1)) continue;
        AddKeySequence(decoder, value, key.Scan);
    }
}
