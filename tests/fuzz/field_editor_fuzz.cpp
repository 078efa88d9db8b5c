// Long key streams into the field editor: the input's first bytes choose the
// window, the field's start cell, its maximum length, text, mode and
// restriction, and the rest are keys, one for each time the editor waits.
//
// Checked after every key the editor reads: the text is within its maximum
// length; the screen shows it from the start cell, wrapping at the window and
// following the editor's own scrolling; the cursor stands on one of its
// cells; nothing above the field is written; and every edit ends with an exit
// code its mode allows and the cursor hidden.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/toolkit/editor/field_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string failure = RunFieldStream(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "field editor: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
