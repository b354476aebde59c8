#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"
#include "features/SignFace.h"

#include <cstdint>
#include <memory>
#include <string>

class cLibraryEntry;
class xDirectX;

// km/h from mph, as the page and the sign show them.
double MphToKmh(double mph);

// What the speed restriction's page shows and edits; the speed is in the
// unit the layout shows (km/h on a metric layout, else mph).
struct SpeedPage
{
    FilterPageFields filter;
    std::int32_t speed = 0;
    bool showSign = false;
    std::string signType;
};

// A speed limit for the trains that pass the node in its direction. Trains
// looking ahead see it as a speed target; a train that passes it asks the
// next signal ahead for a route. It can show a sign model beside the track
// whose face shows the limit.
class cSpeed : public cFeature
{
public:
    static const platform::RuntimeClass Class;
    // The highest limit, in mph, a restriction keeps from its record or its
    // page; a limit is never below 0.
    static constexpr double MostLimit = 500.0;

    explicit cSpeed(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // 1 when the train's limit was set.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;
    // The speed sign, when shown, with the limit in km/h and mph on its
    // face (features/draw/).
    void Render(LayoutView* view, xDirectX* device, cNode* node);

    // Walks the track ahead of the train from the node nearest its middle,
    // offering each feature of the walk's direction the train's look-ahead,
    // until a stop for the train or a signal, which is asked for a route
    // (the train is told to stop there while it shows danger). The walk ends
    // at a break in the track, after 250 nodes, or where it stands still.
    void RequestRoutesAhead(CTrain* train);

    // Miles per hour.
    double GetLimit() const { return limit_; }
    void SetLimit(double limit);
    bool GetShowSign() const { return showSign_ != 0; }
    const std::string& GetSignType() const { return signType_; }
    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

    SpeedPage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed. A changed limit shows on the sign only once
    // the layout is opened again.
    bool ClosePage(const SpeedPage& page, bool ok);

private:
    // Takes no part in the simulation step, so it keeps its document here
    // and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    double limit_ = 0.0;
    std::uint8_t showSign_ = 0;
    std::string signType_;
    cLibraryEntry* signModel_ = nullptr;
    SignFace face_;
};
