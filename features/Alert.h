#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>
#include <string>

// Tells the user that a train the route filter lets through has reached the
// node: a status line with the clock, the train's route, the alert text and
// the real time since the alert last fired, then either the question whether
// to jump to the train (the simulation paused meanwhile), when the view has
// pop-up alert boxes on, or a beep. It has no page of its own.
class cAlert : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cAlert(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // 1 when the user chose to jump to the train; the simulation then stays
    // paused.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    const std::string& GetAlertText() const { return alertText_; }
    void SetAlertText(const std::string& text) { alertText_ = text; }
    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

private:
    // The tick when the alert last fired; it wraps with the tick.
    std::uint32_t lastAlertTime_ = 0;
    // The alert takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::string alertText_;
};
