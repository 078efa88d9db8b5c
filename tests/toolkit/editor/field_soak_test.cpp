#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/toolkit/editor/field_stream.h"

namespace {

TEST(FieldSoak, LongRandomKeyStreamsKeepTheTextWithinItsLengthAndOnTheScreen)
{
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        std::mt19937_64 random(seed);
        std::vector<uint8_t> bytes(1000);
        for (uint8_t& byte : bytes) byte = uint8_t(random());
        const std::string failure = RunFieldStream(bytes.data(), bytes.size());
        ASSERT_EQ(failure, "") << "seed " << seed;
    }
}

}  // namespace
