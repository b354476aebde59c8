#pragma once

#include <cstdint>

namespace platform
{

// The C library's rand and srand as the programs' original platform had them:
// values 0 to 32767 from the linear congruential generator
// state = state * 214013 + 2531011, so a seed gives the same sequence on
// every machine.
class Random
{
public:
    static constexpr int Max = 32767;

    explicit Random(std::uint32_t seed = 1) : state_(seed) {}

    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next();

private:
    std::uint32_t state_;
};

// The generator of the calling thread, seeded with 1 until Seed is called on
// it. One per thread, as the C library's was: seeding it on the user-interface
// thread does not change another thread's sequence.
Random& ProgramRandom();

} // namespace platform
