#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>
#include <string>

// A stream of passengers or freight between two places of the layout: its
// second end (the first is the feature's own position), its flow per hour
// at peak and off-peak times, whether it runs both ways or is tidal, a
// timeout, a value and, for freight, the wagon types. The layout itself does
// nothing with a flow, and the extension module binding hands flows nothing:
// the flow is only kept with the layout. Flows come only from layout files,
// and the generic page can only remove them.
class cTraffic : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // What the body's leading byte says of the fields that follow.
    static constexpr std::uint8_t SchemaWithFreight = 2;

    // Stands in the document's active-feature list while it lives.
    cTraffic(cTrackDoc* document, float endX, float endY, float x, float y);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    void GetSecondEnd(float& x, float& y) const;
    double GetValue() const { return value_; }
    std::int32_t GetTimeout() const { return timeout_; }
    double GetPeakFlow() const { return peakFlow_; }
    double GetOffPeakFlow() const { return offPeakFlow_; }
    bool IsTidal() const { return tidal_ != 0; }
    bool IsBidirectional() const { return bidirectional_ != 0; }
    bool IsFreight() const { return freight_ != 0; }
    const std::string& GetWagonTypes() const { return wagonTypes_; }

private:
    float endX_ = 0.0f;
    float endY_ = 0.0f;
    double value_ = 0.0;
    // Minutes.
    std::int32_t timeout_ = 0;
    // Per hour.
    double peakFlow_ = 0.0;
    double offPeakFlow_ = 0.0;
    std::int32_t tidal_ = 0;
    std::int32_t bidirectional_ = 1;
    std::int32_t freight_ = 0;
    std::string wagonTypes_;
};
