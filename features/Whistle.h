#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"

#include <cstdint>
#include <memory>
#include <string>

class cLibraryEntry;
class xDirectX;

// What the whistle board's page shows and edits.
struct WhistlePage
{
    FilterPageFields filter;
    bool showSign = false;
    std::string signType;
};

// Asks the trains the route filter lets through to sound their horns as
// they reach the node; whether and how the horn sounds is the train's
// business. It can show a board model beside the track.
class cWhistle : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cWhistle(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;
    // The whistle board, when shown, facing the trains it is for
    // (features/draw/).
    void Render(LayoutView* view, xDirectX* device, cNode* node);

    bool GetShowSign() const { return showSign_ != 0; }
    const std::string& GetSignType() const { return signType_; }
    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

    WhistlePage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const WhistlePage& page, bool ok);

private:
    // Takes no part in the simulation step, so it keeps its document here
    // and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::uint8_t showSign_ = 0;
    std::string signType_;
    cLibraryEntry* boardModel_ = nullptr;
};
