// Kept apart because <term.h> defines a macro for every capability name.
#include <term.h>

#include "console/host/terminal/terminal_internal.h"
#include "console/host/terminal/terminal_modes.h"

static bool HasString(const char* capability)
{
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

TerminfoFacts LoadTerminfo(const char* term)
{
    TerminfoFacts facts;
    int status = 0;
    if (setupterm(term, 1, &status) != 0) {
        facts.Problem = std::string("the terminal type \"") + term + "\" is not known here";
        return facts;
    }
    if (tigetflag("hc") > 0 || !HasString("cup")) {
        facts.Problem = std::string("the terminal type \"") + term + "\" cannot place the cursor";
        return facts;
    }
    facts.Colours = tigetnum("colors");
    facts.CursorShape = HasString("Ss");
    facts.BackgroundErase = tigetflag("bce") > 0;
    // Not "Se": descriptions give a fixed shape there (xterm's is a steady
    // block), not the one the user chose, and it may carry padding.
    if (facts.CursorShape) facts.ShapeReset = CursorShapeDefault;
    return facts;
}
