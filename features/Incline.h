#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>

// The two ends of an incline: the feature's own position is the near end,
// the far end is kept beside it. It stands on the document's active-feature
// list while it lives, and trains that look ahead stop in front of it. It
// has no page, and no route filter or direction of its own is stored.
class cIncline : public cFeature
{
public:
    cIncline(cTrackDoc* document, float x, float y, float farX, float farY);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // Before a file is written the incline is free again.
    void Relink() override;
    // A target of 0 at the incline.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;

    void GetFarEnd(float& x, float& y) const;
    bool IsNearEndDone() const { return nearEndDone_ != 0; }
    bool IsFarEndDone() const { return farEndDone_ != 0; }
    bool IsIdle() const { return idle_ != 0; }

private:
    float farX_ = 0.0f;
    float farY_ = 0.0f;
    std::int32_t nearEndDone_ = 0;
    std::int32_t farEndDone_ = 0;
    std::int32_t idle_ = 1;
};
