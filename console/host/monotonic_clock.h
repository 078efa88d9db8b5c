#pragma once
// The clock every host paces by: monotonic nanoseconds, unmoved when the time
// of day is set.

#include <cstdint>

int64_t MonotonicNs();
