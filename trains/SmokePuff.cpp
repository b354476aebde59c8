/*
 * Moves exhaust puffs on one step at a time and frees those whose last stage is over. Age is
 * counted in calls, so a puff's life depends on how often Advance runs, not on dt.
 */
#include "trains/SmokePuff.h"

#include "platform/core/Random.h"

namespace
{

constexpr float RiseDecay = 0.95f;
constexpr float Growth = 0.1f;

// One of a thousand steps from -0.1 to +0.0998.
float Drift()
{
    return static_cast<float>(platform::ProgramRandom().Next() % 1000 - 500) / 5000.0f;
}

} // namespace

cSmokePuff::cSmokePuff(float x, float y, float z, std::int32_t tag, float scale, float riseSpeed,
                       cLink* heldLink, float distance)
    : x(x), y(y), z(z), scale(scale), tag(tag), riseSpeed(riseSpeed), heldLink(heldLink), distance(distance)
{
}

bool cSmokePuff::Step(float dt)
{
    ++steps;
    if (heldLink == nullptr)
        z += riseSpeed * dt;
    // Decay, growth and drift go per step whatever the step's length.
    riseSpeed *= RiseDecay;
    scale += Growth;
    if (steps >= StepsPerStage)
    {
        steps = 0;
        // Stages 0 to 3 of eleven steps each make the 44th call the one that returns true.
        if (++stage > LastStage)
            return true;
    }
    // The eleventh call already enters stage 1, so ten calls pass without drift.
    if (stage == 0)
        return false;
    x += Drift();
    y += Drift();
    if (heldLink == nullptr)
        z += Drift();
    return false;
}

void SmokePuffs::Advance(float dt)
{
    std::erase_if(puffs_, [dt](const std::unique_ptr<cSmokePuff>& puff) { return puff->Step(dt); });
}
