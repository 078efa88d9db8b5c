#pragma once
// The random generator both hosts draw from: PCG32 (a 64-bit linear
// congruential state with a permuted 32-bit output), small, fast and of good
// statistical quality. Bounded draws reject the biased tail, so every value
// below n is equally likely.

#include <cstdint>
#include <ctime>

struct RandomSource {
    uint64_t State = 0x853c49e6748fea9bULL;
};

inline uint32_t NextRandom32(RandomSource& source)
{
    const uint64_t previous = source.State;
    source.State = previous * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t shifted = uint32_t(((previous >> 18U) ^ previous) >> 27U);
    const uint32_t rotation = uint32_t(previous >> 59U);
    return (shifted >> rotation) | (shifted << ((32U - rotation) & 31U));
}

inline void SeedRandomSource(RandomSource& source, uint64_t seed)
{
    source.State = 0;
    NextRandom32(source);
    source.State += seed;
    NextRandom32(source);
}

inline uint16_t RandomSourceBelow(RandomSource& source, uint16_t n)
{
    if (n == 0) return 0;
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % n);
    uint32_t value;
    do {
        value = NextRandom32(source);
    } while (value >= limit);
    return uint16_t(value % n);
}

// Seeds source from the time of day to the nanosecond, as the program's
// start asks of Randomize.
inline void SeedRandomSourceFromClock(RandomSource& source)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    SeedRandomSource(source, uint64_t(now.tv_sec) * 1'000'000'000U + uint64_t(now.tv_nsec));
}
