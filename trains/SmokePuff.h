#pragma once

#include <cstdint>
#include <list>
#include <memory>

class cLink;

// One exhaust puff of a steam engine: it rises at a speed that decays,
// grows, wanders a little once it is some steps old and ends after four
// stages of eleven steps. A puff made under a link that holds its smoke
// keeps its height.
class cSmokePuff
{
public:
    static constexpr int StepsPerStage = 11;
    static constexpr int LastStage = 3;

    cSmokePuff(float x, float y, float z, std::int32_t tag, float scale, float riseSpeed, cLink* heldLink,
               float distance);

    // True when the puff has expired and is to go.
    bool Step(float dt);

    float x;
    float y;
    float z;
    float scale;
    std::int32_t tag;
    std::int32_t stage = 0;
    std::int32_t steps = 0;
    float riseSpeed;
    // Only tells whether the puff keeps its height; never followed.
    cLink* heldLink;
    float distance;
};

// The view's puffs, in the order they were made.
class SmokePuffs
{
public:
    void Add(std::unique_ptr<cSmokePuff> puff) { puffs_.push_back(std::move(puff)); }
    // Steps every puff and drops those that expired.
    void Advance(float dt);
    void Clear() { puffs_.clear(); }
    const std::list<std::unique_ptr<cSmokePuff>>& Items() const { return puffs_; }

private:
    std::list<std::unique_ptr<cSmokePuff>> puffs_;
};
