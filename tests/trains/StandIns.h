#pragma once

#include "features/Feature.h"

#include <cstddef>
#include <string>
#include <vector>

class dDriveTrain;

// A feature of any kind whose answer to an arriving train the test sets; it
// records each call's arriving flag.
class StandInFeature final : public cFeature
{
public:
    StandInFeature(const std::string& kind, int answer) : answer_(answer) { typeName_ = kind; }

    int OnTrain(CTrain*, int arriving, int, LayoutView*) override
    {
        calls.push_back(arriving);
        return arriving ? answer_ : 0;
    }

    std::vector<int> calls;

private:
    int answer_;
};

// An open cab window: the movement only asks whether there is one.
inline dDriveTrain* OpenCab()
{
    alignas(8) static std::byte window[8];
    return reinterpret_cast<dDriveTrain*>(window);
}
