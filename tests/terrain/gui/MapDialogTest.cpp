/*
 * Opens the layout map through the same view command the program uses and drives it by tool bar
 * events and direct commands. The view keeps hold of the open map, so the fixture fetches it from
 * there after the command and deletes it when a test ends. Zoom and scroll bars are checked
 * through the map's state, while the drawing switches are checked by rendering a picture and
 * reading pixels at layout positions. Those positions are converted with the map's current zoom
 * and centre, so a picture and its pixel lookups must belong to the same state.
 */
#include "terrain/gui/MapDialog.h"

#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/toolbar.h>

namespace
{

class MapDialogTest : public NetworkFixture
{
protected:
    MapDialogTest()
    {
        // Straight track north through the layout's middle.
        cNode* south = AddNode(Base, Base, 0.0);
        cNode* north = AddNode(Base, Base + 200.0f, 0.0);
        Lay(south, north);
    }
    // Runs before the members are destroyed, so the map window is gone while the view it shows
    // still exists. The cast gives null when no map was opened, and nothing is deleted then.
    ~MapDialogTest() override
    {
        if (auto* map = dynamic_cast<dMap*>(view_.GetLayoutMap()))
            delete map;
    }

    // Serves for the first opening and for showing a hidden map again, as the command is the same.
    // The view owns the way to the window; callers get a reference that lasts until the fixture
    // deletes the map.
    dMap& OpenMap()
    {
        EXPECT_TRUE(RunViewCommand(EditCommand::Map, view_, nullptr));
        return *dynamic_cast<dMap*>(view_.GetLayoutMap());
    }

    // LayoutToWindow converts its arguments in place, which is why x and y are taken by value. The
    // result is cut to whole pixels and not checked against the image, so the position must lie
    // within the picture.
    static wxColour PixelAt(const wxImage& image, float x, float y, const dMap& map)
    {
        map.GetMap().LayoutToWindow(x, y);
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        return {image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py)};
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{&Document(), &factory_};
};

} // namespace

TEST_F(MapDialogTest, MapOpensOnceAsLayoutMapAndShowsAgain)
{
    dMap& map = OpenMap();
    EXPECT_EQ(map.GetTitle(), "Layout Map");
    EXPECT_TRUE(map.IsShown());
    EXPECT_TRUE(view_.IsLayoutMapOpen());
    map.Hide();
    EXPECT_FALSE(view_.IsLayoutMapOpen());
    // Comparing addresses shows that the hidden window is reused and no second one is made.
    EXPECT_EQ(&OpenMap(), &map);
    EXPECT_TRUE(map.IsShown());
}

TEST_F(MapDialogTest, TheToolBarShowsBelowTheMapAndItsZoomInButtonZooms)
{
    dMap& map = OpenMap();
    // A fixed client size makes the layout of map, scroll bars and tool bar definite before their
    // rectangles are compared.
    ASSERT_TRUE(platform::ResizeClient(map, 500, 400));
    wxToolBar& tools = *map.GetToolBar();
    EXPECT_TRUE(tools.IsShown());
    const wxRect bar = tools.GetRect();
    EXPECT_GE(bar.height, tools.GetToolBitmapSize().y) << "too low for its buttons";
    EXPECT_TRUE(wxRect(map.GetClientSize()).Contains(bar));
    EXPECT_GE(bar.y, map.FindWindow(dMap::IdHorizontal)->GetRect().GetBottom()) << "below the map";
    EXPECT_EQ(tools.GetToolsCount(), 7u) << "five buttons and two separators";

    const float zoom = map.GetMap().GetZoom();
    // A click is imitated by sending the tool event to the tool bar, so the path from the button
    // to the map's command is tested too. The next test calls RunCommand directly and skips that
    // path.
    wxCommandEvent click(wxEVT_TOOL, dMap::IdZoomIn);
    click.SetEventObject(&tools);
    tools.ProcessWindowEvent(click);
    EXPECT_FLOAT_EQ(map.GetMap().GetZoom(), zoom * 2.0f);
    EXPECT_TRUE(map.FindWindow(dMap::IdHorizontal)->IsEnabled());
    EXPECT_TRUE(map.FindWindow(dMap::IdVertical)->IsEnabled());
}

TEST_F(MapDialogTest, ToolBarCommandsZoomAndSwitchWhatIsDrawn)
{
    dMap& map = OpenMap();
    ASSERT_TRUE(platform::ResizeClient(map, 400, 300));
    const auto* horizontal = static_cast<wxScrollBar*>(map.FindWindow(dMap::IdHorizontal));
    const auto* vertical = static_cast<wxScrollBar*>(map.FindWindow(dMap::IdVertical));
    wxToolBar& tools = *map.GetToolBar();
    EXPECT_TRUE(tools.GetToolState(dMap::IdTrack));
    EXPECT_FALSE(tools.GetToolState(dMap::IdFollow));

    const float zoom = map.GetMap().GetZoom();
    // Each step in doubles the zoom, so two of them give four times the starting value.
    map.RunCommand(dMap::IdZoomIn);
    map.RunCommand(dMap::IdZoomIn);
    EXPECT_FLOAT_EQ(map.GetMap().GetZoom(), zoom * 4.0f);
    EXPECT_TRUE(horizontal->IsEnabled());
    EXPECT_TRUE(vertical->IsEnabled());
    // One step more than the two taken in, so the map ends up beyond its starting zoom, where
    // there is nothing left to scroll.
    for (int n = 0; n < 3; ++n)
        map.RunCommand(dMap::IdZoomOut);
    EXPECT_FALSE(horizontal->IsEnabled()) << "zoomed out until the extent fits";
    EXPECT_FALSE(vertical->IsEnabled());

    const wxColour grass(100, 255, 100);
    // The point is half way along the 200 long track, so it is black while track is drawn and
    // shows the ground colour once it is switched off. The picture is drawn before PixelAt
    // converts the position, so both use the same zoom and centre.
    EXPECT_EQ(PixelAt(map.DrawPicture(), Base, Base + 100.0f, map), *wxBLACK);
    map.RunCommand(dMap::IdTrack);
    EXPECT_FALSE(tools.GetToolState(dMap::IdTrack));
    EXPECT_EQ(PixelAt(map.DrawPicture(), Base, Base + 100.0f, map), grass);

    // Following the view: the map's centre goes to the view's, as near as
    // the extent allows.
    map.RunCommand(dMap::IdFollow);
    map.RunCommand(dMap::IdViewCentre);
    EXPECT_TRUE(tools.GetToolState(dMap::IdFollow));
    EXPECT_TRUE(tools.GetToolState(dMap::IdViewCentre));
    // Zoomed in, the map shows less than the whole extent, which leaves its centre room to move to
    // the view's.
    map.RunCommand(dMap::IdZoomIn);
    map.RunCommand(dMap::IdZoomIn);
    view_.SetViewCentre(Base + 20.0f, Base + 150.0f, 0.0f);
    // Drawn after the view has moved and before the centre is read, so the checks below see the
    // map as the picture shows it.
    const wxImage followed = map.DrawPicture();
    EXPECT_NEAR(map.GetMap().GetCentreX(), Base + 20.0f, 1e-3);
    EXPECT_NEAR(map.GetMap().GetCentreY(), Base + 150.0f, 1e-3);
    float centreX = Base + 20.0f;
    float centreY = Base + 150.0f;
    map.GetMap().LayoutToWindow(centreX, centreY);
    int red = 0;
    // Searches the 15 by 15 pixels around the centre for pure red. One such pixel is enough, so
    // the ring's exact radius and thickness may change without failing the test.
    for (int dy = -7; dy <= 7; ++dy)
    {
        for (int dx = -7; dx <= 7; ++dx)
        {
            const int px = static_cast<int>(centreX) + dx;
            const int py = static_cast<int>(centreY) + dy;
            // The bounds come first, as wxImage must not be asked for a pixel outside the picture.
            if (px >= 0 && py >= 0 && px < followed.GetWidth() && py < followed.GetHeight() &&
                wxColour(followed.GetRed(px, py), followed.GetGreen(px, py), followed.GetBlue(px, py)) == *wxRED)
                ++red;
        }
    }
    EXPECT_GT(red, 0) << "the view's centre ringed";
}
