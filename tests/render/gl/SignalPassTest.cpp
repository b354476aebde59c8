#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "signalling/Signal.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/SolidTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace gfx = platform::gfx;

namespace
{

constexpr int Size = 160;
constexpr float SignalX = 20000.0f;
constexpr float SignalY = 20000.0f;
constexpr std::uint32_t SignalBackground = 0x00FFFF;

// The program's view on the OpenGL back end, looking at a signal of the
// starter library's colour light type from 15 m in front of it.
class SignalPassTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder_.Path() / "signals");
        std::filesystem::copy_file(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" / "signals" / "Colour Light.sig")
                .lexically_normal(),
            folder_.Path() / "signals" / "Colour Light.sig");
        std::filesystem::create_directories(folder_.Path() / "Textures");
        WriteTexture("signal post.bmp", 0x404040);
        WriteTexture("signal head.bmp", 0x2020A0);
        SignalTypeList.Load();
        ASSERT_NE(SignalTypeList.FindByName("Colour Light"), nullptr);

        surface_ = CreateOffscreenSurface(Size, Size);
        ASSERT_TRUE(surface_) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        savedRanges_ = DisplayRangesInForce;
        DisplayRangesInForce.metres.fill(500);

        document_.SetDefaultSignalType("Colour Light");
        auto* node = new cNode(&document_, SignalX, SignalY);
        // The track runs along +y.
        node->SetHeading(0.0);
        document_.GetCell(SignalX, SignalY, true)->AddNode(node);
        signal_ = new cSignal(&document_, SignalX, SignalY);

        window_ = std::make_unique<SurfaceViewWindow>(*surface_);
        view_ = std::make_unique<CTrackView>(&document_, &factory_);
        document_.AddView(view_.get());
        view_->SetWindow(window_.get());
        view_->InitD3D(0);
        ASSERT_NE(view_->GetDevice(), nullptr);
        // The lamps face along -y of the plan; the eye stands before them
        // at the height of the lower head.
        view_->SetCamera(SignalX, 2.5f, SignalY - 15.0f, 0.0f, 0.0f, 100.0f);
        // The first device looks down in plan; the eye here sees in
        // perspective.
        view_->GetDevice()->UpdateProjection();
    }

    void TearDown() override
    {
        if (view_)
        {
            view_->StopWorker();
            document_.RemoveView(view_.get());
            view_->SetWindow(nullptr);
            view_.reset();
        }
        DisplayRangesInForce = savedRanges_;
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    void WriteTexture(const std::string& file, std::uint32_t rgb)
    {
        ASSERT_TRUE(WriteSolidTexture(folder_.Path() / "Textures" / file, rgb));
    }

    // The pixel where a point of the signal model (centimetres, z up, the
    // lamps on the -y face) shows after a frame.
    std::uint32_t PixelOfModelPoint(float x, float y, float z)
    {
        int sx = 0, sy = 0;
        EXPECT_TRUE(view_->WorldToScreen(SignalX + x / 100.0f, SignalY + y / 100.0f, z / 100.0f, sx, sy));
        return ReadPixel(*surface_, sx, sy);
    }

    // The scene passes alone, on a plain background.
    void DrawScene()
    {
        xDirectX& device = *view_->GetDevice();
        device.SetClearColour(0xFF000000u | SignalBackground);
        ASSERT_EQ(device.BeginFrame(), 0);
        view_->GetScenePasses().RenderScene(*view_, document_);
        ASSERT_EQ(device.EndFrame(), 0);
    }

    std::unique_ptr<gfx::EglSurface> surface_;
    gfx::GlDeviceFactory factory_;
    DisplayRanges savedRanges_{};
    cTrackDoc document_;
    cSignal* signal_ = nullptr;
    std::unique_ptr<SurfaceViewWindow> window_;
    std::unique_ptr<CTrackView> view_;
};

bool IsMostly(std::uint32_t pixel, int channelShift)
{
    const int wanted = (pixel >> channelShift) & 0xFF;
    for (int shift : {0, 8, 16})
    {
        if (shift != channelShift && wanted < static_cast<int>((pixel >> shift) & 0xFF) + 80)
            return false;
    }
    return true;
}

constexpr int RedAspect = 16;
constexpr int GreenAspect = 8;

TEST_F(SignalPassTest, TheSignalsBodyStandsWhereItIsAndItsLampsFollowTheAspect)
{
    const auto isBackground = [](std::uint32_t pixel)
    { return ColourWithin(pixel & 0xFFFFFF, SignalBackground, 8); };
    ASSERT_TRUE(signal_->IsOn());
    DrawScene();
    // At danger the top lamp of the upper head is red; its bottom lamp is
    // dark, so the head shows there. The post stands below the heads, and
    // beside the signal there is nothing.
    EXPECT_TRUE(IsMostly(PixelOfModelPoint(0, -12, 410), RedAspect))
        << std::hex << PixelOfModelPoint(0, -12, 410);
    EXPECT_FALSE(IsMostly(PixelOfModelPoint(0, -12, 340), GreenAspect));
    EXPECT_FALSE(isBackground(PixelOfModelPoint(0, -10, 340)));
    EXPECT_FALSE(isBackground(PixelOfModelPoint(0, -8, 100)));
    EXPECT_TRUE(isBackground(PixelOfModelPoint(100, 0, 100)));

    signal_->ClearOn();
    DrawScene();
    EXPECT_TRUE(IsMostly(PixelOfModelPoint(0, -12, 340), GreenAspect))
        << std::hex << PixelOfModelPoint(0, -12, 340);
    EXPECT_FALSE(IsMostly(PixelOfModelPoint(0, -12, 410), RedAspect));
    EXPECT_FALSE(isBackground(PixelOfModelPoint(0, -10, 410)));

    signal_->SetHidden(true);
    DrawScene();
    EXPECT_TRUE(isBackground(PixelOfModelPoint(0, -8, 100))) << "a hidden signal is not drawn";
}

TEST_F(SignalPassTest, ATypeLoadedAnewDrawsItsOwnLamps)
{
    DrawScene();
    ASSERT_TRUE(IsMostly(PixelOfModelPoint(0, -12, 410), RedAspect));

    // A package brings the type again with its danger lamp low on the post.
    const std::filesystem::path file = folder_.Path() / "signals" / "Colour Light.sig";
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string high = "fill -8 -12 402 8 -12 402 8 -12 418 -8 -12 418";
    const std::size_t at = text.find(high);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, high.size(), "fill -8 -12 102 8 -12 102 8 -12 118 -8 -12 118");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    SignalTypeList.Load();
    signal_->SetTypeByName("Colour Light");

    DrawScene();
    EXPECT_TRUE(IsMostly(PixelOfModelPoint(0, -12, 110), RedAspect)) << std::hex << PixelOfModelPoint(0, -12, 110);
    EXPECT_FALSE(IsMostly(PixelOfModelPoint(0, -12, 410), RedAspect)) << "the old type's lamp";
}

} // namespace
