#pragma once

#include "features/Feature.h"
#include "trains/CabWindow.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A feature of any kind whose answer to an arriving train the test sets; it
// records each call's vehicle and arriving flag and counts the trains that
// saw it ahead.
class StandInFeature final : public cFeature
{
public:
    StandInFeature(const std::string& kind, int answer) : answer_(answer) { typeName_ = kind; }

    int OnTrain(CTrain* train, int arriving, int, LayoutView*) override
    {
        trains.push_back(train);
        calls.push_back(arriving);
        return arriving ? answer_ : 0;
    }
    void OnLookAhead(float, float, CTrain*, int, const std::string&) override { ++lookAheads; }

    std::vector<CTrain*> trains;
    std::vector<int> calls;
    int lookAheads = 0;

private:
    int answer_;
};

// An open cab window: the movement only asks whether there is one.
class StandInCab final : public CabWindow
{
public:
    void BuildCabSliders(const CabControls&, CTrain*) override {}
    void ReadCabControls(CabControls&) override {}
    void SetSliderPercent(int, int) override {}
    void SetSliderFraction(int, double) override {}
    void ShowReadouts(const CabReadouts&) override {}
    void SetTrain(CTrain&) override {}
};

inline std::unique_ptr<CabWindow> OpenCab()
{
    return std::make_unique<StandInCab>();
}

// The cab of a driver who keeps the regulator open and the brake off; it
// keeps the read-outs it was last given.
class FullPowerCab final : public CabWindow
{
public:
    void BuildCabSliders(const CabControls&, CTrain*) override {}
    void ReadCabControls(CabControls& controls) override
    {
        controls[CabControl::Power] = 100;
        controls[CabControl::Brake] = 0;
    }
    void SetSliderPercent(int, int) override {}
    void SetSliderFraction(int, double) override {}
    void ShowReadouts(const CabReadouts& readouts) override { shown = readouts; }
    void SetTrain(CTrain&) override {}

    CabReadouts shown;
};
