#include "render/TrainDrawing.h"

#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "common/BitmapFile.h"
#include "library/LibraryIndex.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gfx = platform::gfx;

namespace
{

constexpr double TrainHalfPi = 1.5707963267948966;

// The starter library's green coach, and a vehicle made of it, on the OpenGL back end, seen from the
// side by a view whose camera stands 30 m off.
class TrainDrawingTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" / "Stock").lexically_normal(),
            folder_.Path() / "Stock", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(folder_.Path() / "Textures");
        platform::Bitmap bitmap(8, 8, 24);
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                std::uint8_t* pixel = bitmap.Row(y) + 3 * x;
                pixel[0] = 0x00;
                pixel[1] = 0xC0;
                pixel[2] = 0x00;
            }
        }
        ASSERT_TRUE(SaveBitmapFile(bitmap, (folder_.Path() / "Textures" / "coach green.bmp").string()));
        // A vehicle that is only the coach hung in it.
        folder_.Write("Stock/Hung Coach.stk", "name Hung Coach\nmetric\nlength 1950\nsuspend 0 0 0 Green Coach\n");
        StockIndex.Load();

        surface = CreateOffscreenSurface(128, 128);
        ASSERT_TRUE(surface) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ResetDisplayRanges();
        window = std::make_unique<SurfaceViewWindow>(*surface);
        view = std::make_unique<CTrackView>(document.get(), &factory);
        view->SetWindow(window.get());
        view->InitD3D(0);
        ASSERT_NE(view->GetDevice(), nullptr);
        view->GetDevice()->SetClearColour(0xFF0000FF);
        view->GetDevice()->SetSunLight(1.0f, 0.0f, float(TrainHalfPi), 200, 0);
    }

    void TearDown() override
    {
        view.reset();
        window.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    std::uint32_t PixelAt(float x, float height, float y)
    {
        const std::array<float, 3>& origin = view->GetRenderOrigin();
        double sx = 0, sy = 0, sz = 0;
        EXPECT_TRUE(
            view->GetDevice()->WorldToScreen(x - origin[0], height - origin[1], y - origin[2], sx, sy, sz));
        return ReadPixel(*surface, int(sx), int(sy));
    }

    void DrawFrame()
    {
        ASSERT_EQ(view->GetDevice()->BeginFrame(), 0);
        DrawTrains(*view, *document);
        ASSERT_EQ(view->GetDevice()->EndFrame(), 0);
    }

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    std::unique_ptr<gfx::EglSurface> surface;
    gfx::GlDeviceFactory factory;
    std::unique_ptr<SurfaceViewWindow> window;
    std::unique_ptr<CTrackView> view;
};

bool IsGreen(std::uint32_t pixel)
{
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return green > 60 && green > red + 40 && green > blue + 40;
}

TEST_F(TrainDrawingTest, AVehicleIsDrawnWhereItsBogiesPutItAndNotBeyondTheDrawDistance)
{
    CTrain* coach =
        document->AddTrain(std::make_unique<CTrain>(document.get(), "Green Coach", 0.0f, 0.0f, 0.0f));
    ASSERT_NE(coach->GetLibraryEntry(), nullptr);
    const float cx = 1000.0f, cy = 2000.0f, z = 5.0f;
    coach->SetCentre(cx, cy, z);
    coach->SetEndPoint(0, cx, cy + 9.75f);
    coach->SetEndPoint(1, cx, cy - 9.75f);
    coach->SetBogiePoint(0, cx, cy + 7.0f, z);
    coach->SetBogiePoint(1, cx, cy - 7.0f, z);

    // From 30 m east, level with the coach's side.
    view->SetCamera(cx + 30.0f, z + 2.4f, cy, -100.0f, 0.0f, 0.0f);
    DrawFrame();
    EXPECT_TRUE(IsGreen(PixelAt(cx, z + 2.4f, cy))) << std::hex << PixelAt(cx, z + 2.4f, cy);
    EXPECT_EQ(PixelAt(cx, z + 2.4f, cy + 25.0f) & 0xFFFFFF, 0x0000FFu) << "the sky shows beyond its end";

    // Beyond the draw distance the train is not drawn at all.
    DisplayRangesInForce.metres[DisplayRanges::Trains] = 20;
    DrawFrame();
    EXPECT_EQ(PixelAt(cx, z + 2.4f, cy) & 0xFFFFFF, 0x0000FFu);
    ResetDisplayRanges();
}

// A vehicle that is only another model hung in it has no box of its own:
// the train drawing borrows the hung model's, so the vehicle shows while only
// its end is in the picture.
TEST_F(TrainDrawingTest, AVehicleMadeOfAnotherModelShowsWhileOnlyItsEndIsInThePicture)
{
    const float cx = 1000.0f, cy = 2000.0f, z = 5.0f;
    // 12 m east of the north end looking west: the end is ahead, the middle
    // well out to the left of the picture.
    view->SetCamera(cx + 12.0f, z + 2.4f, cy + 8.0f, -100.0f, 0.0f, 0.0f);
    view->GetDevice()->UpdateProjection();
    for (const char* model : {"Green Coach", "Hung Coach"})
    {
        SCOPED_TRACE(model);
        CTrain* vehicle = document->AddTrain(std::make_unique<CTrain>(document.get(), model, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(vehicle->GetLibraryEntry(), nullptr);
        vehicle->SetCentre(cx, cy, z);
        vehicle->SetEndPoint(0, cx, cy + 9.75f);
        vehicle->SetEndPoint(1, cx, cy - 9.75f);
        vehicle->SetBogiePoint(0, cx, cy + 7.0f, z);
        vehicle->SetBogiePoint(1, cx, cy - 7.0f, z);
        DrawFrame();
        double sx = 0, sy = 0, sz = 0;
        const std::array<float, 3>& origin = view->GetRenderOrigin();
        ASSERT_FALSE(view->GetDevice()->WorldToScreen(cx - origin[0], z - origin[1], cy - origin[2], sx, sy, sz)) << "the middle is out of the picture";
        EXPECT_TRUE(IsGreen(PixelAt(cx, z + 2.4f, cy + 8.0f))) << std::hex << PixelAt(cx, z + 2.4f, cy + 8.0f);
        document->RemoveTrain(vehicle);
    }
}

} // namespace
