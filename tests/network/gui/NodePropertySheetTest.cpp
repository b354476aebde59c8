/*
 * Runs a network node's modal property sheet under a scripted driver and checks what ends up on
 * the node, on its connection and on the screen. The fixture lays a small junction in a temporary
 * document, and EditNode hands the running sheet to a callback that presses buttons, fills
 * controls and returns the id that ends it. The driver has to be in place before EditProperties
 * runs the sheet, so values needed afterwards are copied into locals of the test. Later tests
 * measure the picture on the switch page and check that controls lie fully within the sheet.
 */
#include "network/gui/NodePropertySheet.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/gui/FeatPointPage.h"
#include "render/TrackView.h"
#include "render/ViewCamera.h"
#include "render/gui/TrackViewCanvas.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{

// Pages reuse control ids, so controls are looked up on their own page.
template <class Window> Window& PageControl(platform::PropertySheet& sheet, int page, int id)
{
    // FindWindow gives null for an id the page does not hold, and the cast is unchecked, so the
    // caller must name both the right page and the control's real class.
    return *static_cast<Window*>(sheet.Page(page)->FindWindow(id));
}

// Points at (1000, 1050): one link back at end 1, two on at end 0.
class NodePropertySheetTest : public ::testing::Test
{
protected:
    // The links are made in a fixed order: the straight way before the diverging one. The straight
    // therefore takes slot 0 at its end of the points and is the default way, and the diverging
    // way takes slot 1. Swapping the last two links would turn round the slot numbers and the
    // picture the tests expect.
    NodePropertySheetTest()
    {
        toe_ = AddNode(1000.0f, 1000.0f);
        points_ = AddNode(1000.0f, 1050.0f);
        cNode* straight = AddNode(1000.0f, 1100.0f);
        cNode* diverging = AddNode(1020.0f, 1100.0f);
        new cLink(document_.get(), TrackLayingSettings{}, toe_, points_);
        new cLink(document_.get(), TrackLayingSettings{}, points_, straight);
        new cLink(document_.get(), TrackLayingSettings{}, points_, diverging);
    }

    cNode* AddNode(float x, float y)
    {
        // The cell under the node's position takes the pointer, and the fixture keeps only plain
        // pointers for looking at nodes. The same x and y must go to the node and to GetCell, or
        // the node would be filed in the wrong cell.
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(0.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // Returns the result of EditProperties, which the tests expect to be true after OK and false
    // after Cancel. The driver refers to `drive` by reference, which holds because the driver is
    // destroyed before this function returns.
    bool EditNode(cNode& node, std::function<int(platform::PropertySheet&)> drive)
    {
        // Casting to a reference makes a dialog of some other class throw std::bad_cast here,
        // instead of handing the callback a null sheet.
        const platform::ScopedModalDriver driver(
            [&drive](wxDialog& dialog) { return drive(dynamic_cast<platform::PropertySheet&>(dialog)); });
        return node.EditProperties(nullptr);
    }

    // The titles come in page order, so comparing the result checks the order of the pages as well
    // as which ones exist.
    static std::vector<std::string> Titles(platform::PropertySheet& sheet)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.PageCount(); ++i)
            titles.push_back(sheet.Page(i)->Title());
        return titles;
    }

    // The connection of the points node that leads back to the toe.
    cNodeConnection& Approach()
    {
        // The end is found from the link towards the toe's position rather than written as a fixed
        // number. One link leads back, so slot 0 at that end is the connection that faces the two
        // ways.
        return *points_->GetConnection(points_->EndOfLink(points_->LinkToward(1000.0f, 1000.0f)), 0);
    }

    platform::ScriptedHost host_;
    // Declared after the host, so it is built while the host exists and destroyed before it. The
    // node pointers below are valid only as long as this document lives.
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cNode* toe_;
    cNode* points_;
};

// Both sheets are cancelled, as only their titles matter. The points have a connection facing two
// ways, which puts a Switch page ahead of the Node page; the toe has a single link and gets the
// Node page alone.
TEST_F(NodePropertySheetTest, OnlyTheConnectionFacingTwoWaysGetsASwitchPage)
{
    std::vector<std::string> junction;
    std::vector<std::string> plain;
    EditNode(*points_,
             [&junction](platform::PropertySheet& sheet)
             {
                 junction = Titles(sheet);
                 return wxID_CANCEL;
             });
    EditNode(*toe_,
             [&plain](platform::PropertySheet& sheet)
             {
                 plain = Titles(sheet);
                 return wxID_CANCEL;
             });
    EXPECT_EQ(junction, (std::vector<std::string>{"Switch", "Node"}));
    EXPECT_EQ(plain, std::vector<std::string>{"Node"});
}

TEST_F(NodePropertySheetTest, OkTakesTheDefaultWayConditionsSpringAndNodeValues)
{
    EXPECT_TRUE(EditNode(*points_,
                         [](platform::PropertySheet& sheet)
                         {
                             // One press moves the choice from slot 0 to slot 1, the value checked
                             // on the approach after OK.
                             platform::PressButton(sheet, dFeatPoint::IdChangeDefault);
                             PageControl<wxTextCtrl>(sheet, 0, dFeatPoint::IdOtherRoute).SetValue("Goods");
                             PageControl<wxCheckBox>(sheet, 0, dFeatPoint::IdSpring).SetValue(true);
                             // On the points, page 0 is the switch page and page 1 the node page,
                             // so the index has to change together with the id.
                             PageControl<wxTextCtrl>(sheet, 1, dNode::IdWireHeight).SetValue("5.5");
                             PageControl<wxCheckBox>(sheet, 1, dNode::IdLock).SetValue(true);
                             return platform::PressButton(sheet, wxID_OK);
                         }));
    EXPECT_EQ(Approach().defaultSlot, 1);
    EXPECT_EQ(Approach().conditions[cNodeConnection::OtherRoute], "Goods");
    EXPECT_TRUE(points_->IsSpring());
    EXPECT_FLOAT_EQ(points_->GetWireHeight(), 5.5f);
    EXPECT_EQ(points_->IsHeightLocked(), 1);
    EXPECT_TRUE(document_->IsModified());
}

// Edits are left on both pages and the active page is changed in between. A page that stored its
// values on being left, rather than on OK, would be caught here.
TEST_F(NodePropertySheetTest, CancelKeepsEverythingEvenAfterMovingBetweenPages)
{
    // A condition is set beforehand because the sheet empties that field: had it started empty, a
    // cancelled edit that leaked through would look the same as no edit.
    Approach().conditions[cNodeConnection::Alternate] = "Local";
    EXPECT_FALSE(EditNode(*points_,
                          [](platform::PropertySheet& sheet)
                          {
                              platform::PressButton(sheet, dFeatPoint::IdChangeDefault);
                              PageControl<wxTextCtrl>(sheet, 0, dFeatPoint::IdAlternate).SetValue("");
                              sheet.SetActivePage(1);
                              PageControl<wxTextCtrl>(sheet, 1, dNode::IdElevation).SetValue("12");
                              sheet.SetActivePage(0);
                              return platform::PressButton(sheet, wxID_CANCEL);
                          }));
    EXPECT_EQ(Approach().defaultSlot, 0);
    EXPECT_EQ(Approach().conditions[cNodeConnection::Alternate], "Local");
    EXPECT_FALSE(points_->IsSpring());
    EXPECT_FLOAT_EQ(points_->GetZ(), 0.0f);
}

// The value 101 lies just past the limit. OK must leave the sheet open, which PressButton reports
// as wxID_NONE, so the callback then has to end the sheet itself with Cancel.
TEST_F(NodePropertySheetTest, WireHeightAboveAHundredIsRefused)
{
    int pressed = -1;
    EXPECT_FALSE(EditNode(*toe_,
                          [&pressed](platform::PropertySheet& sheet)
                          {
                              // The toe has no switch page, so its node page is page 0 here, not 1
                              // as on the points.
                              PageControl<wxTextCtrl>(sheet, 0, dNode::IdWireHeight).SetValue("101");
                              pressed = platform::PressButton(sheet, wxID_OK);
                              return wxID_CANCEL;
                          }));
    EXPECT_EQ(pressed, wxID_NONE);
    EXPECT_FLOAT_EQ(toe_->GetWireHeight(), 4.5f);
}

// How far right of the middle of the pane the red of the large arrow lies
// on average, in pixels, as the screen shows it; none while it shows no red.
std::optional<double> ArrowRightOfMiddle(wxWindow& pane)
{
    // The pixels are read back from the screen, so drawing already requested has to reach the
    // display server first, or an older picture would be measured.
    platform::SyncWithDisplayServer();
    const wxImage shown = platform::ImageOnScreen(pane.GetScreenRect());
    double columns = 0;
    int red = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
    {
        for (int x = 0; x < shown.GetWidth(); ++x)
        {
            // The limits leave room for slightly blended shades of red but drop white, whose green
            // and blue are as high as its red, and dark pixels, whose red is too low.
            if (shown.GetRed(x, y) > 200 && shown.GetGreen(x, y) < 80 && shown.GetBlue(x, y) < 80)
            {
                columns += x;
                ++red;
            }
        }
    }
    // Without this the mean would divide by zero. The empty result also lets a caller tell a
    // picture not drawn yet from an arrow in the middle.
    if (red == 0)
        return std::nullopt;
    // In a pane 200 pixels wide, red columns averaging 112 give 12; a negative result means the
    // arrow lies to the left.
    return columns / red - shown.GetWidth() / 2.0;
}

// The document's view in a window of its own, drawing with GL.
struct ShownView
{
    // The view is registered with the document before the canvas is made for it. The canvas is a
    // child of the frame, which destroys it, so no pointer to it is kept.
    explicit ShownView(cTrackDoc& shownDocument) : document(shownDocument)
    {
        document.AddView(&view);
        new TrackViewCanvas(frame, view);
        frame->Show();
    }
    ~ShownView()
    {
        // The document lets go of the view first, then the frame goes and takes the canvas with
        // it. The view is a member and outlives this body, so the canvas never refers to a
        // destroyed view. Events still queued are handled last.
        document.RemoveView(&view);
        delete frame;
        platform::PumpEvents();
    }
    // A copy would delete the same frame a second time and take the document's view away twice.
    ShownView(const ShownView&) = delete;
    ShownView& operator=(const ShownView&) = delete;

    cTrackDoc& document;
    // Members are initialised in the order declared, so `document` is already bound when its
    // address is passed here.
    CTrackView view{&document};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "View", wxDefaultPosition, wxSize(320, 240));
};

TEST_F(NodePropertySheetTest, TheSwitchPictureMarksTheWaySetWithItsArrow)
{
    // On a display of its own: nothing else may lie over the picture.
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    // The page's picture draws through the view, looking down with north up.
    ShownView shown(*document_);
    // The device appears only after events have run for the new window, and the switch picture
    // cannot be drawn through the view before that.
    ASSERT_TRUE(platform::WaitForEachRound([&] { return shown.view.GetDevice() != nullptr; }));
    shown.view.SetCabViewMode(ViewCamera::Plan);

    // The straight runs on north from the points, the other way bends off
    // to the north-east.
    std::optional<double> straight, diverging;
    // The picture is painted some time after the sheet opens, so both readings are repeated. The
    // first wait ends as soon as red is seen. After the press the old arrow may still be on
    // screen, so the second wait asks for an arrow more than 10 pixels to the right; should that
    // not come, the last reading is what the checks below report.
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            auto& sheet = dynamic_cast<platform::PropertySheet&>(dialog);
            wxWindow& pane = *sheet.Page(0)->FindWindow(dFeatPoint::IdPreview);
            platform::WaitForEachRound([&] { return (straight = ArrowRightOfMiddle(pane)).has_value(); });
            platform::PressButton(sheet, dFeatPoint::IdChangeDefault);
            platform::WaitForEachRound(
                [&]
                {
                    diverging = ArrowRightOfMiddle(pane);
                    return diverging && *diverging > 10;
                });
            return wxID_CANCEL;
        });
    points_->EditProperties(shown.frame, &shown.view);
    // Both readings must exist before they are dereferenced below.
    ASSERT_TRUE(straight && diverging) << "the picture shows no arrow";
    EXPECT_NEAR(*straight, 0.0, 3.0) << "the straight set";
    EXPECT_GT(*diverging, 10.0) << "the way to the north-east set";
}

TEST_F(NodePropertySheetTest, ChangeDefaultWrapsAfterTheWaysAtTheOtherEnd)
{
    // Linked after the other two, this way takes slot 2 at the same end of the points.
    cNode* third = AddNode(980.0f, 1100.0f);
    new cLink(document_.get(), TrackLayingSettings{}, points_, third);
    std::vector<int> shown;
    EditNode(*points_,
             [&shown](platform::PropertySheet& sheet)
             {
                 // Reads the page's own working choice, since the sheet is cancelled and nothing
                 // is stored on the node. Starting from slot 0, three presses have to show 1, 2
                 // and then 0 again.
                 auto& page = dynamic_cast<dFeatPoint&>(*sheet.Page(0));
                 for (int press = 0; press < 3; ++press)
                 {
                     platform::PressButton(sheet, dFeatPoint::IdChangeDefault);
                     shown.push_back(page.selectedConnection);
                 }
                 return wxID_CANCEL;
             });
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
}

} // namespace

TEST_F(NodePropertySheetTest, TheSwitchPageWithLongRouteListsFitsItsSheet)
{
    // The text goes into both route fields, so a layout that grows with its contents would push
    // controls over the edge.
    const std::string routes = "Express, Stopping, Goods, Empty Stock, Parcels, Mail, Engineers, Excursion";
    Approach().conditions[cNodeConnection::OtherRoute] = routes;
    Approach().conditions[cNodeConnection::Alternate] = routes;
    std::vector<std::string> cut;
    EditNode(
        *points_,
        [&cut](platform::PropertySheet& sheet)
        {
            wxWindow& page = *sheet.Page(0);
            // Both rectangles, and each control's below, are in the sheet's client coordinates;
            // comparing positions relative to different windows would mean nothing.
            const wxRect shown(sheet.ScreenToClient(page.GetScreenPosition()), page.GetClientSize());
            const wxRect client(wxPoint(0, 0), sheet.GetClientSize());
            for (const int id : {dFeatPoint::IdOtherRoute, dFeatPoint::IdChangeDefault,
                                 dFeatPoint::IdAlternate, dFeatPoint::IdFreeRoute, dFeatPoint::IdToStock})
            {
                const wxWindow& control = *page.FindWindow(id);
                const wxRect onSheet(sheet.ScreenToClient(control.GetScreenPosition()), control.GetSize());
                // Both tests are needed: a page may itself reach beyond the sheet, and a control
                // may reach beyond its page while still lying within the sheet.
                if (!client.Contains(onSheet) || !shown.Contains(onSheet))
                    cut.push_back(std::to_string(id));
            }
            return wxID_CANCEL;
        });
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// A plain node's sheet has the Node page alone; its last row, Lock, shows
// whole, as it does beside a switch page.
TEST_F(NodePropertySheetTest, TheNodePageShowsEveryRowOnAPlainNodeAndOnPoints)
{
    for (cNode* node : {toe_, points_})
    {
        std::vector<int> cut;
        EditNode(*node,
                 [&cut](platform::PropertySheet& sheet)
                 {
                     // The node page is the last one in either case: index 0 on the toe and index
                     // 1 on the points.
                     wxWindow& page = *sheet.Page(sheet.PageCount() - 1);
                     // The page is brought to the front and pending events are run before
                     // measuring, because on the points another page comes first and layout may
                     // still be outstanding.
                     sheet.GetBookCtrl()->SetSelection(sheet.PageCount() - 1);
                     platform::PumpEvents();
                     const wxRect shown(sheet.ScreenToClient(page.GetScreenPosition()), page.GetClientSize());
                     const wxRect client(wxPoint(0, 0), sheet.GetClientSize());
                     for (const int id :
                          {dNode::IdWireHeight, dNode::IdElevation, dNode::IdDistanceFromZero, dNode::IdLock})
                     {
                         const wxWindow& control = *page.FindWindow(id);
                         const wxRect onSheet(sheet.ScreenToClient(control.GetScreenPosition()),
                                              control.GetSize());
                         if (!client.Contains(onSheet) || !shown.Contains(onSheet))
                             cut.push_back(id);
                     }
                     return wxID_CANCEL;
                 });
        EXPECT_TRUE(cut.empty()) << (node == toe_ ? "plain node " : "points ") << ::testing::PrintToString(cut);
    }
}
