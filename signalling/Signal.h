#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <string>

// A signal standing at a track node. Signals are stepped by the simulation:
// they stand in the document's active-feature list while they live.
//
// Routes are not set from signals yet: a signal holds no route, and only the
// parts of its state that the layout-wide commands act on are kept.
class cSignal : public cFeature
{
public:
    // With a document, the signal joins the features of the node within 2.0
    // of (x, y), which then owns it; without a node there, the caller keeps
    // it.
    cSignal(cTrackDoc* document, float x, float y);
    ~cSignal() override;

    // At danger.
    bool IsOn() const { return (aspect_ & OnBit) != 0; }
    void SetOn(bool on);
    // Only controlled signals have routes set by route setting, lever frames
    // and panels.
    bool IsControlled() const { return controlled_ != 0; }
    void SetControlled(bool controlled) { controlled_ = controlled ? 1 : 0; }
    // Releases the signal's route, which leaves it at danger.
    void CancelRoute();
    // The hold count: releases the signal's track circuits have counted.
    int GetHoldCount() const { return holdCount_; }
    void ResetHoldCount() { holdCount_ = 0; }
    void AddRelease() { ++holdCount_; }

    bool HasAws() const { return aws_ != 0; }
    void SetAws(bool aws) { aws_ = aws ? 1 : 0; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // A distant-only signal and a repeater only announce the next signal;
    // walks that stop at signals pass them.
    bool IsDistantOnly() const { return distantOnly_; }
    void SetDistantOnly(bool distantOnly) { distantOnly_ = distantOnly; }
    bool IsRepeater() const { return repeater_ != 0; }
    void SetRepeater(bool repeater) { repeater_ = repeater ? 1 : 0; }

private:
    bool distantOnly_ = false;
    std::int32_t repeater_ = 0;

    static constexpr std::uint16_t OnBit = 0x8000;

    std::uint16_t aspect_ = OnBit;
    std::int32_t controlled_ = 0;
    std::int32_t holdCount_ = 0;
    std::int32_t aws_ = 0;
    std::string name_;
};
