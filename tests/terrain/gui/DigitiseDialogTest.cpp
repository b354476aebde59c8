/*
 * Drives the map digitising window by commands and by clicks on the picture, then checks the
 * digitiser's state, the toolbar, the terrain and the track view behind it. Nothing waits for a
 * user: file choices are queued in the scripted host and dialog values in the fixture's answer
 * queue, both before the step that asks for them. The order of work is fixed, since a picture has
 * to be open before datum points can be set, and two of those are needed before the drawing tools
 * unlock. A saved session carries this state into a second window.
 */
#include "terrain/gui/DigitiseDialog.h"

#include "app/TrackDoc.h"
#include "common/BitmapFile.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "terrain/DigitiserCommands.h"
#include "terrain/Terrain.h"
#include "terrain/gui/CoordDialog.h"
#include "terrain/gui/ElevationDialog.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace C = DigitiserCommand;

class DigitiseDialogTest : public NetworkFixture
{
protected:
    // The picture is 400 by 300, and the 400 comes back in the tests as pictureWidth. The folder
    // is a member and already exists when this body runs.
    DigitiseDialogTest()
    {
        platform::Bitmap bitmap(400, 300, 24);
        picture_ = folder_.Path() / "map.bmp";
        EXPECT_TRUE(WriteDibFile(picture_.string(), CreateBitmapInfo(bitmap), bitmap));
    }
    // An open window is deleted here, while the view it belongs to still exists; the members go
    // only after this body. If the test has closed the window, the cast gives null and nothing is
    // left to do.
    ~DigitiseDialogTest() override
    {
        if (auto* open = dynamic_cast<dDigitise*>(view_.GetDigitiser()))
            delete open;
    }

    // The command is a toggle, so this may be called only while no window is open; a second call
    // would close it. The fixed client size and the pumped events settle the window's layout
    // before the tests click in it.
    dDigitise& Open()
    {
        EXPECT_TRUE(RunViewCommand(EditCommand::Digitiser, view_, nullptr));
        auto* digitiser = dynamic_cast<dDigitise*>(view_.GetDigitiser());
        EXPECT_NE(digitiser, nullptr);
        EXPECT_TRUE(platform::ResizeClient(*digitiser, 600, 500));
        platform::PumpEvents();
        return *digitiser;
    }

    bool Enabled(dDigitise& window, int command)
    {
        // Toolbar buttons go by window ids, so the command number has to be converted first.
        return window.GetToolBar()->GetToolEnabled(dDigitise::WindowId(command));
    }

    // Answers every dialog from the queue: values for its two edits, or
    // none to cancel. Counts the dialogs shown.
    platform::ScopedModalDriver Answering()
    {
        // The driver answers only as long as it lives, so callers keep it in a local variable
        // around the clicks that open dialogs.
        return platform::ScopedModalDriver(
            [this](wxDialog& dialog)
            {
                ++dialogs_;
                // An empty queue cancels without pressing a button, so a dialog that no test
                // expected cannot hang the run; it still shows in the count. An empty entry also
                // cancels, but by the button and using up its place in the queue.
                if (answers_.empty())
                    return static_cast<int>(wxID_CANCEL);
                const std::vector<std::string> values = answers_.front();
                answers_.pop_front();
                if (values.empty())
                    return platform::PressButton(dialog, wxID_CANCEL);
                const int ids[] = {dCoord::IdX, dCoord::IdY};
                // The values fill the edits in order, so a single one such as {"12"} sets just the
                // first edit, as the height dialog needs. ChangeValue sends no text event, unlike
                // SetValue.
                for (std::size_t n = 0; n < values.size(); ++n)
                    static_cast<wxTextCtrl*>(dialog.FindWindow(ids[n]))->ChangeValue(values[n]);
                return platform::PressButton(dialog, wxID_OK);
            });
    }

    // Map pixel (u, v) is layout (1000 + u, 2000 - v).
    void Calibrate(dDigitise& window)
    {
        // The file is queued first because OpenMap asks for it while the command runs.
        host_.QueueOpenFile(picture_.string());
        window.RunCommand(C::OpenMap);
        ASSERT_GT(window.GetDigitiser().pictureWidth, 0);
        window.RunCommand(C::SetMapCoordinates);
        // Each accepted click takes one pair. 100 pixels right is 100 more in x and 100 pixels
        // down is 100 less in y, which gives the scales 1 and -1.
        answers_ = {{"1000", "2000"}, {"1100", "1900"}};
        const auto driver = Answering();
        window.ClickAt(0.0f, 0.0f);
        window.ClickAt(100.0f, 100.0f);
        ASSERT_TRUE(window.GetDigitiser().calibrated);
    }

    // The factory stands before the view, which is given its address: members are built in this
    // order and destroyed in reverse, so the factory outlives the view.
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{&Document(), &factory_};
    platform::ScriptedHost host_;
    TemporaryFolder folder_;
    std::filesystem::path picture_;
    std::deque<std::vector<std::string>> answers_;
    int dialogs_ = 0;
};

} // namespace

TEST_F(DigitiseDialogTest, DigitiserCommandTogglesTheWindowAndItsCheckMark)
{
    const ViewCommandEntry& entry = *FindViewCommandEntry(EditCommand::Digitiser);
    EXPECT_STREQ(entry.text, "Digitiser");
    EXPECT_FALSE(ViewCommandEntryState(entry, view_).checked);
    dDigitise& window = Open();
    EXPECT_EQ(window.GetTitle(), "Digitise Map");
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(ViewCommandEntryState(entry, view_).checked);
    // The same command a second time closes the window, and the view must forget it at once,
    // before any events are handled.
    EXPECT_TRUE(RunViewCommand(EditCommand::Digitiser, view_, nullptr));
    EXPECT_EQ(view_.GetDigitiser(), nullptr);
    EXPECT_FALSE(ViewCommandEntryState(entry, view_).checked);
    // Events left over from the closing are handled while the fixture is still whole.
    platform::PumpEvents();
}

TEST_F(DigitiseDialogTest, DatumPointsCalibrateTheMapAndUnlockTheTools)
{
    dDigitise& window = Open();
    Digitiser& digitiser = window.GetDigitiser();
    EXPECT_FALSE(Enabled(window, C::MapDatum)) << "no picture yet";
    EXPECT_FALSE(Enabled(window, C::ZoomIn));
    host_.QueueOpenFile(picture_.string());
    window.RunCommand(C::OpenMap);
    EXPECT_EQ(digitiser.pictureWidth, 400);
    EXPECT_TRUE(Enabled(window, C::MapDatum));
    EXPECT_TRUE(Enabled(window, C::ZoomIn));
    for (const int command : {C::Contour, C::Track, C::DoubleTrack, C::SetElevation, C::ShowTrack})
        EXPECT_FALSE(Enabled(window, command)) << command;
    // RunCommand does not go through the button, so this shows that the command itself refuses,
    // not just that the button is grey.
    window.RunCommand(C::Contour);
    EXPECT_EQ(digitiser.tool, DigitiserTool::None) << "not before calibration";

    window.RunCommand(C::MapDatum);
    EXPECT_EQ(digitiser.prompt, "Click on first datum point");
    // Only two answers are queued although five clicks follow: the three that are turned away must
    // not take one.
    answers_ = {{"1000", "2000"}, {"1100", "1900"}};
    const auto driver = Answering();
    window.ClickAt(0.0f, 0.0f);
    EXPECT_EQ(digitiser.tool, DigitiserTool::SecondDatum);
    EXPECT_EQ(static_cast<wxTextCtrl*>(window.FindWindow(dDigitise::IdPrompt))->GetValue(),
              "Click on second datum point");

    // Outside the map: ignored, no dialog, the tool stays.
    window.ClickAt(static_cast<float>(digitiser.areaWidth + 20), 50.0f);
    window.ClickAt(50.0f, -3.0f);
    // The one dialog counted is that of the first datum point; neither click outside, to the right
    // or above, has opened another.
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(digitiser.tool, DigitiserTool::SecondDatum);
    // The same column as the first point: refused with the reason.
    window.ClickAt(0.0f, 80.0f);
    // Two points in one column leave no width to work out the x scale from. The refusal comes
    // before the dialog, so the second answer is still there for the click at (100, 100).
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(digitiser.calibrated);
    EXPECT_NE(digitiser.prompt.find("must lie across"), std::string::npos) << digitiser.prompt;

    window.ClickAt(100.0f, 100.0f);
    EXPECT_EQ(dialogs_, 2);
    EXPECT_TRUE(digitiser.calibrated);
    EXPECT_EQ(digitiser.tool, DigitiserTool::None);
    for (const int command :
         {C::Contour, C::Track, C::DoubleTrack, C::SetElevation, C::ShowTrack, C::TreeArea})
        EXPECT_TRUE(Enabled(window, command)) << command;
    // Pixel (10, 20) is 1000 + 10 and 2000 - 20.
    window.MoveAt(10.0f, 20.0f);
    EXPECT_EQ(static_cast<wxTextCtrl*>(window.FindWindow(dDigitise::IdCursor))->GetValue(), "1010.0, 1980.0");

    // Track over the map: the layout's link in magenta.
    cNode* south = AddNode(1050.0f, 1900.0f, 0.0);
    // The link runs along x 1050 from y 1900 to 1980, in the picture column 50 from row 100 up to
    // row 20. Pixel (50, 60) is its middle.
    cNode* north = AddNode(1050.0f, 1980.0f, 0.0);
    Lay(south, north);
    window.RunCommand(C::ShowTrack);
    EXPECT_TRUE(window.GetToolBar()->GetToolState(dDigitise::WindowId(C::ShowTrack)));
    const wxImage image = window.DrawPicture();
    EXPECT_EQ(wxColour(image.GetRed(50, 60), image.GetGreen(50, 60), image.GetBlue(50, 60)),
              wxColour(255, 0, 255));

    // Goto from the context menu centres the view on the clicked point.
    ASSERT_TRUE(window.RememberGotoPoint(30.0f, 40.0f));
    // The command carries no position of its own, so the clicked point has to be remembered
    // beforehand. (30, 40) becomes (1030, 1960).
    window.RunCommand(C::Goto);
    EXPECT_FLOAT_EQ(view_.GetViewCentre()[0], 1030.0f);
    EXPECT_FLOAT_EQ(view_.GetViewCentre()[1], 1960.0f);
}

TEST_F(DigitiseDialogTest, ContourClicksAddSpotHeightsOrExtendTheLineWithSetElevation)
{
    dDigitise& window = Open();
    Calibrate(window);
    Digitiser& digitiser = window.GetDigitiser();
    cTerrain& terrain = *Document().GetTerrain();
    // The terrain may already hold points, so the checks below count from here.
    const std::uint32_t before = terrain.GetPointCount();
    window.RunCommand(C::Contour);
    ASSERT_EQ(digitiser.tool, DigitiserTool::Contour);
    EXPECT_EQ(static_cast<wxTextCtrl*>(window.FindWindow(dDigitise::IdToolText))->GetValue(),
              "Contour 0.000000m");

    // "Set Elevation" off: each click asks a height and adds it at once.
    answers_ = {{"12"}, {}};
    {
        // The inner scope ends the driver before the next part sets up its own.
        const auto driver = Answering();
        window.ClickAt(50.0f, 50.0f);
        window.ClickAt(60.0f, 50.0f);
    }
    EXPECT_EQ(terrain.GetPointCount(), before + 1) << "the cancelled one adds nothing";
    EXPECT_TRUE(digitiser.points.empty());
    // Cancelling the second dialog leaves the height of the first one in place.
    EXPECT_FLOAT_EQ(digitiser.elevation, 12.0f);

    // On: the clicks only extend the line, at the elevation set.
    answers_ = {{"7"}};
    {
        const auto driver = Answering();
        // The command asks for the height itself, once, and takes the 7; after that the clicks
        // need no dialog.
        window.RunCommand(C::SetElevation);
    }
    EXPECT_TRUE(digitiser.fixedElevation);
    EXPECT_FLOAT_EQ(digitiser.elevation, 7.0f);
    // There is nothing to commit while the line has no points.
    EXPECT_FALSE(Enabled(window, C::CommitButton));
    // No driver is alive here, as these clicks must not open a dialog. Each one goes into the
    // digitiser's own list, and the terrain stays as it is until the commit.
    for (const float x : {10.0f, 20.0f, 30.0f})
        window.ClickAt(x, 70.0f);
    EXPECT_EQ(terrain.GetPointCount(), before + 1);
    ASSERT_EQ(digitiser.points.size(), 3u);
    // The second click at (20, 70) becomes (1020, 1930) and takes the set height of 7.
    EXPECT_FLOAT_EQ(digitiser.points[1].x, 1020.0f);
    EXPECT_FLOAT_EQ(digitiser.points[1].y, 1930.0f);
    EXPECT_FLOAT_EQ(digitiser.points[1].elevation, 7.0f);
    EXPECT_EQ(digitiser.prompt, "3 contour points.");
    EXPECT_TRUE(Enabled(window, C::CommitButton));
    window.RunCommand(C::RemoveLastPoint);
    EXPECT_EQ(digitiser.points.size(), 2u);

    window.RunCommand(C::CommitButton);
    // The one spot height from before and the two points left of the line after the removal make
    // 3.
    EXPECT_EQ(terrain.GetPointCount(), before + 3);
    EXPECT_TRUE(digitiser.points.empty());
    EXPECT_TRUE(digitiser.prompt.empty());
    EXPECT_EQ(digitiser.tool, DigitiserTool::Contour) << "the tool stays";
    EXPECT_FALSE(Enabled(window, C::CommitButton));
}

TEST_F(DigitiseDialogTest, SessionSavedAndLoadedRestoresCalibrationAndDamagedFilesChangeNothing)
{
    dDigitise& window = Open();
    Calibrate(window);
    Digitiser& digitiser = window.GetDigitiser();
    // The geographic points are set directly on the digitiser, with no clicks, so that the session
    // has more to carry than the map calibration.
    digitiser.StartGeoPoints();
    digitiser.SetGeoPoint(1010.0f, 1990.0f, 52.0, -1.0);
    digitiser.SetGeoPoint(1200.0f, 1800.0f, 51.9, -0.9);
    const std::string session = (folder_.Path() / "area.DGTS").string();
    host_.QueueSaveFile(session);
    window.RunCommand(C::SaveSession);

    // A second window on the same view, made without the command, starts with a digitiser of its
    // own. What it knows after loading can come only from the file.
    dDigitise fresh(view_);
    Digitiser& loaded = fresh.GetDigitiser();
    host_.QueueOpenFile(session);
    fresh.RunCommand(C::LoadSession);
    EXPECT_TRUE(loaded.calibrated);
    EXPECT_EQ(loaded.mapPath, picture_.string());
    EXPECT_EQ(loaded.pictureWidth, 400);
    // Picture rows count downwards while the layout's y grows upwards, hence the minus. The offset
    // is the layout y of row 0.
    EXPECT_FLOAT_EQ(loaded.scaleY, -1.0f);
    EXPECT_FLOAT_EQ(loaded.offsetY, 2000.0f);
    EXPECT_DOUBLE_EQ(loaded.geo.geoX1, 1010.0);
    EXPECT_DOUBLE_EQ(loaded.geo.geoLon2, -0.9);
    EXPECT_TRUE(fresh.GetToolBar()->GetToolEnabled(dDigitise::WindowId(C::Contour)));

    // A damaged file says so and leaves the digitiser as it was.
    std::ofstream(folder_.Path() / "bad.DGTS", std::ios::binary) << "\x07map";
    // The stream above is a temporary that closes at the end of its statement, so the file is
    // complete before it is loaded.
    host_.QueueOpenFile((folder_.Path() / "bad.DGTS").string());
    fresh.RunCommand(C::LoadSession);
    EXPECT_NE(host_.LastMessage().text.find("damaged"), std::string::npos);
    // These values are still those of the good session, so the failed load has replaced none of
    // them.
    EXPECT_TRUE(loaded.calibrated);
    EXPECT_EQ(loaded.mapPath, picture_.string());

    // A session named in capitals ".XML" is a tile session.
    const auto xml = folder_.Write("Tiles.XML", "<Session LatMin=\"51\" LatMax=\"51.1\" LongMin=\"-1\" "
                                                "LongMax=\"-0.9\" MapFolder=\"/none\"/>");
    host_.QueueOpenFile(xml.string());
    fresh.RunCommand(C::LoadSession);
    // The window goes from a map session straight to a tile session with no reset between, and the
    // area tool must be usable right away.
    EXPECT_TRUE(loaded.InTileMode());
    EXPECT_TRUE(loaded.calibrated);
    EXPECT_TRUE(fresh.GetToolBar()->GetToolEnabled(dDigitise::WindowId(C::ElevationArea)));
}
