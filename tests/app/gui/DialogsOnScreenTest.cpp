#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/LibraryWindow.h"
#include "render/TrackView.h"
#include "terrain/gui/ElevationDialog.h"
#include "terrain/gui/HedgeToolDialog.h"
#include "terrain/gui/MapDialog.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/gui/StockLibraryDialog.h"
#include "trains/gui/TrainRosterDialog.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::string Text(const wxRect& rect)
{
    return platform::Format("(%d, %d) %d x %d", rect.x, rect.y, rect.width, rect.height);
}

wxRect DisplayOf(const wxWindow& window)
{
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetGeometry();
}

// Where a control lies in its top-level window's client area.
wxRect InTopLevel(const wxWindow& control)
{
    wxPoint at = control.GetPosition();
    for (const wxWindow* parent = control.GetParent(); parent != nullptr && !parent->IsTopLevel();
         parent = parent->GetParent())
        at += parent->GetPosition() + parent->GetClientAreaOrigin();
    return {at, control.GetSize()};
}

// The buttons and tool bars a person can see: hidden pages and windows of
// their own left out.
void CollectButtons(const wxWindow& window, std::vector<const wxWindow*>& found)
{
    for (const wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (dynamic_cast<const wxAnyButton*>(child) != nullptr || dynamic_cast<const wxToolBar*>(child) != nullptr)
            found.push_back(child);
        CollectButtons(*child, found);
    }
}

// The window lies wholly on the display, as large as its controls need and
// wide enough for its title, with every button inside it.
void ExpectWhollyOnDisplay(wxTopLevelWindow& window)
{
    const std::string title = window.GetTitle().ToStdString();
    SCOPED_TRACE(title);
    platform::PumpEvents();
    window.Layout();
    const wxRect display = DisplayOf(window);
    const wxRect rect = window.GetRect();
    EXPECT_TRUE(display.Contains(rect)) << Text(rect) << " on " << Text(display);
    window.InvalidateBestSize();
    const wxSize best = window.GetBestSize();
    EXPECT_GE(rect.width, std::min(best.x, display.width)) << "controls cut off";
    EXPECT_GE(rect.height, std::min(best.y, display.height)) << "controls cut off";
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    EXPECT_GT(rect.width, dc.GetTextExtent(window.GetTitle()).x + 90) << "no room for the title";

    const wxRect client(wxPoint(0, 0), window.GetClientSize());
    std::vector<const wxWindow*> buttons;
    CollectButtons(window, buttons);
    for (const wxWindow* button : buttons)
    {
        const wxRect place = InTopLevel(*button);
        EXPECT_FALSE(place.IsEmpty()) << button->GetLabel();
        EXPECT_TRUE(client.Contains(place))
            << "\"" << button->GetLabel() << "\" at " << Text(place) << " in " << Text(client);
    }
}

// The main window over the whole display with a view on a recording device,
// and a little track: points at (1000, 1050).
class DialogsOnScreenTest : public NetworkFixture
{
protected:
    DialogsOnScreenTest()
    {
        frame_ = new CMainFrame(Document());
        viewWindow_ = new wxPanel(frame_);
        frame_->SetView(viewWindow_, &view_);
        frame_->SetSize(wxDisplay(0u).GetClientArea());
        frame_->Show();
        platform::PumpEvents();

        cNode* toe = AddNode(Base, Base, 0.0);
        points_ = AddNode(Base, Base + 50.0f, 0.0);
        Lay(toe, points_);
        Lay(points_, AddNode(Base, Base + 100.0f, 0.0));
        Lay(points_, AddNode(Base + 20.0f, Base + 100.0f, 0.0));
    }
    ~DialogsOnScreenTest() override
    {
        // The windows opened without a parent window go before the view.
        if (view_.GetTrainRoster() != nullptr)
            ToggleTrainRoster(view_, frame_);
        if (LibraryWindow* library = view_.GetLibraryWindow(LibraryKind::Stock))
            library->Dismiss();
        if (view_.GetHedgerowWindow() != nullptr)
            ToggleHedgeToolWindow(frame_, view_);
        delete dynamic_cast<dMap*>(view_.GetLayoutMap());
        platform::PumpEvents();
        delete frame_;
        platform::PumpEvents();
    }

    platform::ScriptedHost host_;
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{&Document(), &factory_};
    CMainFrame* frame_ = nullptr;
    wxPanel* viewWindow_ = nullptr;
    cNode* points_ = nullptr;
};

TEST_F(DialogsOnScreenTest, EveryWindowOpensWhollyOnTheDisplay)
{
    ExpectWhollyOnDisplay(*frame_);

    std::vector<std::string> modal;
    {
        const platform::ScopedModalDriver driver(
            [&modal](wxDialog& dialog)
            {
                ExpectWhollyOnDisplay(dialog);
                modal.push_back(dialog.GetTitle().ToStdString());
                return wxID_CANCEL;
            });
        AskElevation(frame_, 0.0f);
        points_->EditProperties(frame_, &view_);
    }
    EXPECT_EQ(modal, (std::vector<std::string>{"Enter elevation (metres)", "Edit Node"}));

    ShowLayoutMap(view_, frame_);
    ExpectWhollyOnDisplay(*dynamic_cast<dMap*>(view_.GetLayoutMap()));
    ToggleHedgeToolWindow(frame_, view_);
    ExpectWhollyOnDisplay(*dynamic_cast<wxTopLevelWindow*>(view_.GetHedgerowWindow()));
    ExpectWhollyOnDisplay(ShowLibraryWindow(frame_, view_, LibraryKind::Stock));

    ToggleTrainRoster(view_, frame_);
    auto* roster = dynamic_cast<wxTopLevelWindow*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    ExpectWhollyOnDisplay(*roster);
}

} // namespace
