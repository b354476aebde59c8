#pragma once

#include "features/Feature.h"
#include "features/SignFace.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class cLibraryEntry;
class xDirectX;

// What the gradient board's page shows and edits.
struct GradientPage
{
    bool showSign = true;
    std::string signType;
    bool remove = false;
};

// The gradient figures of the track on one side of a board.
struct GradientFigures
{
    // One in `ratio`.
    std::int32_t ratio = 0;
    std::int32_t perMille = 0;
    // Whole metres to the next node whose height is locked, or to the end
    // of the track.
    std::int32_t length = 0;
};

// A lineside gradient post. Its model is chosen by the slope of the track on
// each side of the node: a model name ending in "_" takes a letter for each
// end of the node ("U" climbing, "D" falling, "L" level), and its face shows
// the figures of both sides. It does nothing to trains.
class cGradientBoard : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cGradientBoard(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // The node moved: the model and figures are worked out again on the next
    // draw. The face keeps the figures it was first drawn with.
    void ReleaseCache() override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;
    // The gradient board, when shown, with both ends' figures on its face
    // (features/draw/).
    void Render(LayoutView* view, xDirectX* device, cNode* node);

    // The model name for the board at that node, the figures of both ends
    // worked out on the way when the name ends in "_".
    std::string WorkOutModelName(const cNode& node);
    const GradientFigures& GetFigures(int end) const { return figures_[end]; }

    bool GetShowSign() const { return showSign_ != 0; }
    const std::string& GetSignType() const { return signType_; }
    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

    GradientPage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const GradientPage& page, bool ok);

private:
    // Takes no part in the simulation step, so it keeps its document here
    // and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::uint8_t showSign_ = 1;
    std::string signType_;
    cLibraryEntry* boardModel_ = nullptr;
    SignFace face_;
    std::array<GradientFigures, 2> figures_{};
};
