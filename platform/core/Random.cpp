/*
 * A linear congruential generator, with a separate instance for each thread.
 */
#include "platform/core/Random.h"

namespace platform
{

int Random::Next()
{
    state_ = state_ * 214013u + 2531011u;
    // Bits 16 to 30, so 0 to 32767.
    return static_cast<int>((state_ >> 16) & 0x7FFF);
}

Random& ProgramRandom()
{
    thread_local Random random;
    return random;
}

} // namespace platform
