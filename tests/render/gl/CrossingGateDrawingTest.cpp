/*
 * Draws a crossing gate off screen and reads single pixels back to tell whether its boom blocks
 * the road. SetUp builds a copied library, a device with a fixed camera, and a node with a gate on
 * it, then points the draw context at that node. A test calls Draw with an opening angle, which
 * rebuilds the geometry and renders one frame, and then samples that frame through PixelAt. Each
 * sample is compared with the blue clear colour, so a pixel counts as covered when it differs from
 * blue.
 */
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/draw/SceneFeatureDrawer.h"
#include "library/SignalList.h"
#include "network/Node.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "signalling/CrossingGate.h"
#include "signalling/draw/SignalDrawContext.h"
#include "signalling/draw/SignalLampDrawing.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gfx = platform::gfx;

namespace
{

constexpr float NodeX = 2000.0f;
constexpr float NodeY = 2000.0f;
constexpr std::uint32_t Background = 0xFF0000FF;

// The starter library's left crossing gate on a road node heading north,
// drawn as the signal pass draws signals, seen from the south at the height
// of its boom.
class CrossingGateDrawingTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal(),
            folder_.Path(), std::filesystem::copy_options::recursive);
        // The types must be loaded before the gate is constructed below, because the check on
        // GetType expects the gate to have found its model by then.
        SignalTypeList.Load();

        window_ = CreateOffscreenSurface(128, 128);
        ASSERT_TRUE(window_) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        directX_ = std::make_unique<xDirectX>();
        ASSERT_EQ(directX_->Create(factory_, window_.get()), 0);
        directX_->UpdateProjection();
        directX_->SetClearColour(Background);
        directX_->SetCameraPosition(0.0, 1.0, -6.0);
        directX_->SetCameraTarget(0.0, 1.0, 0.0);

        auto* node = new cNode(document_.get(), NodeX, NodeY);
        document_->GetCell(NodeX, NodeY, true)->AddNode(node);
        gate_ = new cCrossingGate(document_.get(), NodeX, NodeY, 0);
        ASSERT_NE(gate_->GetType(), nullptr) << "the starter library has the gate model";

        context_.device = directX_.get();
        context_.symbols = &symbols_;
        context_.targetX = NodeX;
        context_.targetY = NodeY;
        // With the origin on the node, the gate is drawn around the world's zero point. That is
        // why the camera and PixelAt use small offsets rather than coordinates near 2000.
        context_.originX = NodeX;
        context_.originY = NodeY;
        context_.viewDistance = 1000.0;
        context_.worldToScreen = [](double, double, double, float& x, float& y)
        {
            x = 64.0f;
            y = 64.0f;
            return true;
        };
    }

    void TearDown() override
    {
        // The symbols are cleared while the device they were drawn with still exists.
        symbols_.Clear();
        directX_.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    void Draw(int openingAngle)
    {
        // The angle has to be set before BuildGeometry, which runs again for each call so that the
        // second Draw of a test does not show the first one's boom.
        gate_->SetOpeningAngle(openingAngle);
        SceneFeatureDrawer drawer(nullptr, directX_.get());
        gate_->BuildGeometry(drawer, 0, nullptr);
        ASSERT_EQ(directX_->BeginFrame(), 0);
        gate_->Render(context_);
        ASSERT_EQ(directX_->EndFrame(), 0);
    }

    // The pixel where a point relative to the node shows: across the road,
    // up, along the road.
    std::uint32_t PixelAt(double across, double up, double along)
    {
        double sx = 0.0;
        double sy = 0.0;
        double sz = 0.0;
        EXPECT_TRUE(directX_->WorldToScreen(across, up, along, sx, sy, sz));
        return ReadPixel(*window_, int(sx), int(sy));
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cCrossingGate* gate_ = nullptr;
    std::unique_ptr<gfx::EglSurface> window_;
    gfx::GlDeviceFactory factory_;
    std::unique_ptr<xDirectX> directX_;
    SignalLampSymbols symbols_;
    SignalDrawContext context_;
};

} // namespace

TEST_F(CrossingGateDrawingTest, TheBoomLiesAcrossTheRoadWhenDownAndIsGoneFromItWhenUp)
{
    // The boom pivots 1 m up at the kerb, 3.5 m left of the node, and
    // reaches 6 m across.
    Draw(0);
    // From -3.5 m a 6 m boom ends at 2.5 m, so these four points all fall on it, clear of both
    // ends.
    for (const double across : {-1.0, 0.0, 1.0, 2.0})
    {
        SCOPED_TRACE(across);
        EXPECT_FALSE(ColourWithin(PixelAt(across, 1.0, -0.12), Background, 8)) << "the boom is down";
    }
    EXPECT_TRUE(ColourWithin(PixelAt(1.0, 2.0, -0.12), Background, 8)) << "nothing above the road";

    Draw(90);
    for (const double across : {-1.0, 0.0, 1.0, 2.0})
    {
        SCOPED_TRACE(across);
        EXPECT_TRUE(ColourWithin(PixelAt(across, 1.0, -0.12), Background, 8)) << "the road is open";
    }
}
