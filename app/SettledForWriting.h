#pragma once

#include "features/Feature.h"
#include "signalling/Signal.h"

#include <utility>
#include <vector>

// While a layout, position or differential file is written: every active
// feature stands in the state the file must hold, the state the layout
// loads into (cFeature::Relink). The running layout then goes on as it
// was: the signals get back their aspects, countdowns and routes, so a save
// or an autosave changes nothing a train or a panel sees.
class SettledForWriting
{
public:
    explicit SettledForWriting(const std::vector<cFeature*>& activeFeatures)
    {
        // All are kept before any settles, so that each gets back what it
        // showed while running.
        const std::vector<cFeature*> features(activeFeatures);
        for (cFeature* feature : features)
        {
            if (auto* signal = dynamic_cast<cSignal*>(feature))
            {
                kept_.emplace_back(signal, signal->GetRunningState());
            }
        }
        for (cFeature* feature : features)
        {
            feature->Relink();
        }
    }
    ~SettledForWriting()
    {
        for (const auto& [signal, state] : kept_)
        {
            signal->RestoreRunningState(state);
        }
    }
    SettledForWriting(const SettledForWriting&) = delete;
    SettledForWriting& operator=(const SettledForWriting&) = delete;

private:
    std::vector<std::pair<cSignal*, cSignal::RunningState>> kept_;
};
