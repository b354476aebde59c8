#include "platform/gui/BarDockingManager.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gui/DockedToolBar.h"
#include "platform/gui/WxText.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/aui/floatpane.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using platform::BarDockingManager;
using platform::DockingEdgeAt;

TEST(BarDockingTest, ABarDroppedNearAnEdgeInsideTheFrameDocksOnTheNearestEdge)
{
    const wxSize client(800, 600);
    const struct
    {
        wxPoint pointer;
        std::optional<int> edge;
    } cases[] = {
        {{0, 300}, wxAUI_DOCK_LEFT},
        {{39, 300}, wxAUI_DOCK_LEFT},
        {{40, 300}, std::nullopt},
        {{799, 300}, wxAUI_DOCK_RIGHT},
        {{400, 2}, wxAUI_DOCK_TOP},
        {{400, 599}, wxAUI_DOCK_BOTTOM},
        {{400, 300}, std::nullopt},
        // In a corner the nearer edge wins.
        {{10, 5}, wxAUI_DOCK_TOP},
        {{5, 590}, wxAUI_DOCK_LEFT},
        // Outside the frame the toolkit's own manager decides.
        {{-5, 300}, std::nullopt},
        {{400, 600}, std::nullopt},
    };
    for (const auto& [pointer, edge] : cases)
        EXPECT_EQ(DockingEdgeAt(client, pointer), edge) << pointer.x << ", " << pointer.y;
}

// The manager as a drag reaches it: the pointer stands where the test puts
// it, or where it really is while the test puts it nowhere.
class PointedManager final : public BarDockingManager
{
public:
    using BarDockingManager::BarDockingManager;
    using BarDockingManager::ProcessDockResult;

    std::optional<wxPoint> pointer;

protected:
    wxPoint PointerInFrame() const override { return pointer.value_or(BarDockingManager::PointerInFrame()); }
};

class BarDockingFrameTest : public ::testing::Test
{
protected:
    BarDockingFrameTest()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        frame_ = new wxFrame(nullptr, wxID_ANY, "Bars", wxDefaultPosition, wxSize(800, 600));
        manager_.SetManagedWindow(frame_);
        manager_.AddPane(new wxPanel(frame_), wxAuiPaneInfo().Name("view").CenterPane());
        bar_ = new platform::DockedToolBar(frame_);
        bar_->AddTool(wxID_OPEN, "Open", wxBitmap(16, 16));
        bar_->Realize();
        manager_.AddPane(bar_, bar_->Pane("Tools", "Tools"));
    }
    ~BarDockingFrameTest() override
    {
        manager_.UnInit();
        frame_->Destroy();
        platform::PumpEvents();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    wxAuiPaneInfo& Pane() { return manager_.GetPane(bar_); }

    // Shows the frame with the bar floating in a window of its own, which
    // the window manager has taken, and gives the frame its menus.
    ::testing::AssertionResult FloatUnderMenus(wxMenuBar* menus)
    {
        frame_->Show();
        Pane().Float().FloatingPosition(300, 200);
        manager_.Update();
        if (!platform::WaitFor([] { return platform::FramedWindowTitled("Tools").has_value(); }))
            return ::testing::AssertionFailure() << "the window manager never took the bar's window";
        // Given before the bar floats, the menu bar draws a warning of the
        // toolkit as it is laid out in this frame.
        frame_->SetMenuBar(menus);
        platform::SyncWithDisplayServer();
        return ::testing::AssertionSuccess();
    }

    wxFrame* frame_ = nullptr;
    PointedManager manager_;
    platform::DockedToolBar* bar_ = nullptr;
};

TEST_F(BarDockingFrameTest, AFloatingBarDroppedAtAnEdgeInsideTheFrameDocksThere)
{
    frame_->Show();
    ASSERT_TRUE(platform::ResizeClient(*frame_, 800, 600));
    wxAuiPaneInfo floating = Pane();
    floating.Float();

    // Over the middle of the frame it floats, as the toolkit has it.
    manager_.pointer = wxPoint(400, 300);
    wxAuiPaneInfo target = Pane();
    ASSERT_TRUE(manager_.ProcessDockResult(target, floating));
    EXPECT_TRUE(target.IsFloating());

    // At the left edge (all there is of it when the frame is maximised) it
    // docks upright along that edge, where the pointer is.
    manager_.pointer = wxPoint(3, 300);
    target = Pane();
    ASSERT_TRUE(manager_.ProcessDockResult(target, floating));
    EXPECT_TRUE(target.IsDocked());
    EXPECT_EQ(target.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_GT(target.dock_pos, 200);
    EXPECT_GT(target.best_size.y, target.best_size.x);

    // A place on a dock the toolkit found stays as it is.
    wxAuiPaneInfo onDock = Pane();
    onDock.Bottom().Position(120);
    target = Pane();
    ASSERT_TRUE(manager_.ProcessDockResult(target, onDock));
    EXPECT_EQ(target.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(target.dock_pos, 120);
}

// Whether the bar is laid out whole (not squeezed to its grip) within the
// frame's client area.
::testing::AssertionResult LiesWhollyInFrame(const wxFrame& frame, const wxAuiPaneInfo& pane)
{
    const wxRect bar = pane.window->GetRect();
    if (!wxRect(frame.GetClientSize()).Contains(bar) || bar.GetSize() != pane.best_size)
        return ::testing::AssertionFailure()
               << "bar at (" << bar.x << ", " << bar.y << ") " << bar.width << "x" << bar.height
               << ", whole it is " << pane.best_size.x << "x" << pane.best_size.y;
    return ::testing::AssertionSuccess();
}

// Dropped at the far end of an edge, the bar docks short of it: whole,
// with every button in reach. A bar already in the row makes way.
TEST_F(BarDockingFrameTest, ABarDroppedAtTheFarEndOfAnEdgeLiesWhollyWithinIt)
{
    frame_->Show();
    ASSERT_TRUE(platform::ResizeClient(*frame_, 800, 600));
    const struct
    {
        wxPoint pointer;
        int edge;
    } cases[] = {
        {{795, 1}, wxAUI_DOCK_TOP},
        {{795, 598}, wxAUI_DOCK_BOTTOM},
        {{797, 590}, wxAUI_DOCK_RIGHT},
        {{1, 590}, wxAUI_DOCK_LEFT},
    };
    for (const auto& [pointer, edge] : cases)
    {
        SCOPED_TRACE(edge);
        Pane().Float();
        manager_.Update();
        wxAuiPaneInfo floating = Pane();
        manager_.pointer = pointer;
        ASSERT_TRUE(manager_.ProcessDockResult(Pane(), floating));
        manager_.Update();
        EXPECT_EQ(Pane().dock_direction, edge);
        EXPECT_TRUE(LiesWhollyInFrame(*frame_, Pane()));
    }

    // Another bar at the end of the top row.
    auto* other = new platform::DockedToolBar(frame_);
    for (int tool = 0; tool < 4; ++tool)
        other->AddTool(wxID_HIGHEST + tool, "Tool", wxBitmap(16, 16));
    other->Realize();
    manager_.AddPane(other, other->Pane("Other", "Other").Row(0).Position(800 - other->GetSize().x));
    Pane().Float();
    manager_.Update();
    wxAuiPaneInfo floating = Pane();
    manager_.pointer = wxPoint(795, 1);
    ASSERT_TRUE(manager_.ProcessDockResult(Pane(), floating));
    manager_.Update();
    EXPECT_TRUE(LiesWhollyInFrame(*frame_, Pane()));
    EXPECT_TRUE(LiesWhollyInFrame(*frame_, manager_.GetPane(other)));
    EXPECT_FALSE(Pane().window->GetRect().Intersects(other->GetRect()));
}

// A place kept from a larger frame, or one the frame shrinks away from,
// leaves the bar whole within its edge.
TEST_F(BarDockingFrameTest, ABarKeptOrLeftPastTheEndOfItsEdgeComesBackWithinIt)
{
    frame_->Show();
    ASSERT_TRUE(platform::ResizeClient(*frame_, 800, 600));
    wxAuiPaneInfo kept = Pane();
    kept.Bottom().Position(1900);
    platform::ProgramSettingsStore().SetString("Toolbars", "Tools",
                                               platform::FromWx(manager_.SavePaneInfo(kept)));
    platform::RestoreToolBarPlaces(manager_);
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_TRUE(LiesWhollyInFrame(*frame_, Pane()));
    EXPECT_GT(Pane().dock_pos, 600) << "pulled back no further than it must";

    ASSERT_TRUE(platform::ResizeClient(*frame_, 500, 400));
    EXPECT_TRUE(platform::WaitFor([this] { return LiesWhollyInFrame(*frame_, Pane()); }));
}

// Shown before its frame, a bar's window would be mapped before the window
// the window manager must keep it above, and fall behind it at the first
// click: it waits for its frame.
TEST_F(BarDockingFrameTest, AFloatingBarsWindowWaitsForItsFrameAndStaysAboveIt)
{
    Pane().Float().FloatingPosition(100, 100);
    manager_.Update();
    wxWindow* floating = Pane().frame;
    ASSERT_NE(floating, nullptr);
    EXPECT_FALSE(floating->IsShown());
    manager_.Update();
    EXPECT_FALSE(floating->IsShown());

    frame_->Show();
    EXPECT_TRUE(floating->IsShown());
    EXPECT_EQ(floating->GetParent(), frame_);
    EXPECT_TRUE(floating->HasFlag(wxFRAME_FLOAT_ON_PARENT));

    // Hidden and shown again with the frame on screen, it shows at once.
    Pane().Hide();
    manager_.Update();
    EXPECT_FALSE(floating->IsShown());
    Pane().Show();
    manager_.Update();
    EXPECT_TRUE(floating->IsShown());
}

// Where the window manager stacks the window of that title: 0 at the
// bottom; -1 while it does not manage it.
int StackingPlace(const std::string& title)
{
    const std::vector<std::string> titles = platform::StackedWindowTitles();
    const auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? -1 : static_cast<int>(found - titles.begin());
}

// At start the bars come back before the frame shows, and the frame lays
// them out again at every size it takes on the way to the screen (as the
// program's frame does). Under a window manager the bar's window then
// stands in front of the frame, and a click in the frame leaves it there.
TEST_F(BarDockingFrameTest, ARestoredFloatingBarStandsInFrontOfItsFrameUnderAWindowManager)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    frame_->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& event)
                 {
                     event.Skip();
                     manager_.Update();
                 });
    Pane().Float().FloatingPosition(200, 200);
    manager_.Update();
    frame_->Show();

    ASSERT_TRUE(platform::WaitFor([] { return StackingPlace("Bars") >= 0 && StackingPlace("Tools") >= 0; }))
        << "the window manager never took both windows";
    platform::SyncWithDisplayServer();
    EXPECT_GT(StackingPlace("Tools"), StackingPlace("Bars"));

    wxUIActionSimulator mouse;
    mouse.MouseMove(frame_->ClientToScreen(wxPoint(400, 400)));
    mouse.MouseClick();
    ASSERT_TRUE(platform::WaitFor([] { return platform::ActiveWindowTitle() == "Bars"; }));
    platform::SyncWithDisplayServer();
    EXPECT_GT(StackingPlace("Tools"), StackingPlace("Bars"));
}

// Clicked, a floating bar's window has the keyboard: the frame's menu keys
// still run the frame's commands, an item its menu disables excepted.
TEST_F(BarDockingFrameTest, TheFrameMenuKeysWorkInAFloatingBarsWindow)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    auto* file = new wxMenu;
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_EXIT, "E&xit\tCtrl+Q");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    int saves = 0;
    int exits = 0;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++saves; }, wxID_SAVE);
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++exits; }, wxID_EXIT);
    frame_->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, wxID_SAVE);
    ASSERT_TRUE(FloatUnderMenus(bar));

    wxUIActionSimulator input;
    const platform::FramedWindow tools = *platform::FramedWindowTitled("Tools");
    input.MouseMove(wxPoint(tools.frame.x + 30, (tools.frame.y + tools.client.y) / 2));
    input.MouseClick();
    ASSERT_TRUE(platform::WaitFor([] { return platform::ActiveWindowTitle() == "Tools"; }));
    input.Char('q', wxMOD_CONTROL);
    EXPECT_TRUE(platform::WaitFor([&] { return exits == 1; })) << "Exit never ran";

    // Both keys come in their order: once Exit ran again, Save had its turn.
    input.Char('s', wxMOD_CONTROL);
    input.Char('q', wxMOD_CONTROL);
    EXPECT_TRUE(platform::WaitFor([&] { return exits == 2; }));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(platform::ActiveWindowTitle(), "Tools");
}

// A text box of a floating bar takes the keys that edit it before the
// frame's menus, as one in the frame would; the menus take what it leaves.
// The key of an item its menu disables goes on to the box.
TEST_F(BarDockingFrameTest, AFloatingBarsTextBoxTakesItsKeysBeforeTheMenus)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    auto* box = new wxTextCtrl(bar_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    bar_->AddControl(box);
    bar_->Realize();
    auto* edit = new wxMenu;
    edit->Append(wxID_CUT, "Cu&t\tCtrl+X");
    edit->Append(wxID_SAVE, "&Save\tCtrl+S");
    edit->Append(wxID_EXIT, "E&xit\tCtrl+Q");
    auto* bar = new wxMenuBar;
    bar->Append(edit, "&Edit");
    std::map<int, int> commands;
    for (const int id : {wxID_CUT, wxID_SAVE, wxID_EXIT})
        frame_->Bind(wxEVT_MENU, [&commands, id](wxCommandEvent&) { ++commands[id]; }, id);
    frame_->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, wxID_SAVE);
    std::vector<int> boxKeys;
    box->Bind(wxEVT_KEY_DOWN,
              [&boxKeys](wxKeyEvent& event)
              {
                  boxKeys.push_back(event.GetKeyCode());
                  event.Skip();
              });
    ASSERT_TRUE(FloatUnderMenus(bar));

    wxUIActionSimulator input;
    input.MouseMove(box->GetScreenRect().GetPosition() + box->GetSize() / 2);
    input.MouseClick();
    ASSERT_TRUE(platform::WaitFor([box] { return wxWindow::FindFocus() == box; }));
    input.Text("ab");
    ASSERT_TRUE(platform::WaitFor([box] { return box->GetValue() == "ab"; }));
    input.Char('a', wxMOD_CONTROL);
    input.Char('x', wxMOD_CONTROL);
    EXPECT_TRUE(platform::WaitFor([box] { return box->IsEmpty(); })) << "the box's text was not cut";
    input.Char('s', wxMOD_CONTROL);
    input.Char('q', wxMOD_CONTROL);
    EXPECT_TRUE(platform::WaitFor([&] { return commands[wxID_EXIT] == 1; })) << "Exit never ran";
    EXPECT_EQ(commands[wxID_CUT], 0);
    EXPECT_EQ(commands[wxID_SAVE], 0);
    EXPECT_NE(std::find(boxKeys.begin(), boxKeys.end(), 'S'), boxKeys.end())
        << "the disabled item ate its key";
    EXPECT_EQ(std::find(boxKeys.begin(), boxKeys.end(), 'Q'), boxKeys.end());
}

// A bar floated in the middle of the maximised frame, in a window of its
// own that the window manager has taken, and dragged by its caption as the
// window manager moves it: in strides too long for the toolkit to take as a
// drag, dropped with the pointer `dropX` pixels inside the frame's left
// edge, half way down, held `grip` pixels inside the bar's window.
class BarDraggedFastTest : public BarDockingFrameTest
{
protected:
    static constexpr int Strides = 5;

    // Whether the bar's window followed the pointer.
    bool FloatAndDragFast(int dropX, int grip)
    {
        const std::optional<std::array<wxPoint, Strides + 1>> path = FloatAndPlanDrag(dropX, grip);
        if (!path)
            return false;
        const wxPoint start = BarAt().GetPosition();
        wxUIActionSimulator mouse;
        mouse.MouseMove((*path)[0]);
        mouse.MouseDown();
        for (int stride = 1; stride <= Strides; ++stride)
        {
            const wxRect before = BarAt();
            mouse.MouseMove((*path)[stride]);
            platform::WaitFor([&] { return BarAt() != before; }, 5000);
        }
        const bool followed = BarAt().GetPosition() != start;
        mouse.MouseUp();
        return followed;
    }

    // The same drag, made by xdotool (which scripts/setup installs with the
    // window manager) while the program is busy: it hears of the drag only
    // once the button is up. Whether the drag was made.
    bool FloatAndDragWhileBusy(int dropX, int grip)
    {
        const std::optional<std::array<wxPoint, Strides + 1>> path = FloatAndPlanDrag(dropX, grip);
        if (!path)
            return false;
        std::vector<std::string> drag = {"xdotool"};
        for (int stride = 0; stride <= Strides; ++stride)
        {
            drag.insert(drag.end(), {"mousemove", "--sync", std::to_string((*path)[stride].x),
                                     std::to_string((*path)[stride].y)});
            if (stride == 0)
                drag.insert(drag.end(), {"mousedown", "1"});
        }
        drag.insert(drag.end(), {"mouseup", "1"});
        return platform::RunWhileBusy(drag) == 0;
    }

    // Where the window manager has the bar's window.
    static wxRect BarAt()
    {
        return platform::FramedWindowTitled("Tools").value_or(platform::FramedWindow{}).frame;
    }

private:
    // Floats the bar; once the window manager has its window, the points
    // the pointer goes through from the caption to the drop. None when the
    // window manager never took the window.
    std::optional<std::array<wxPoint, Strides + 1>> FloatAndPlanDrag(int dropX, int grip)
    {
        frame_->Maximize();
        frame_->Show();
        Pane().Float().FloatingPosition(500, 300).FloatingSize(260, 60);
        manager_.Update();
        // Floated again, the bar's window first goes back to that place.
        if (!platform::WaitFor(
                [this]
                {
                    return frame_->IsMaximized() && BarAt().GetPosition() == wxPoint(500, 300);
                }))
            return std::nullopt;
        platform::SyncWithDisplayServer();
        const wxPoint start = BarAt().GetPosition();
        const wxPoint caption(start.x + grip, (start.y + platform::FramedWindowTitled("Tools")->client.y) / 2);
        const wxPoint target = frame_->ClientToScreen(wxPoint(dropX, frame_->GetClientSize().y / 2));
        std::array<wxPoint, Strides + 1> path;
        for (int stride = 0; stride <= Strides; ++stride)
            path[stride] = caption + (target - caption) * stride / Strides;
        return path;
    }
};

TEST_F(BarDraggedFastTest, DroppedWithinTheEdgeBandItDocksThere)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    ASSERT_TRUE(FloatAndDragFast(8, 30));
    ASSERT_TRUE(platform::WaitFor([this] { return Pane().IsDocked(); })) << "still floating";
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_LEFT);
}

// Held far inside the bar, dropped beyond the band: the bar's window would
// stand partly off the display's left edge.
TEST_F(BarDraggedFastTest, LeftFloatingItLiesWhollyOnTheDisplay)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    ASSERT_TRUE(FloatAndDragFast(60, 120));
    const wxRect display = wxDisplay(0u).GetGeometry();
    wxRect bar;
    EXPECT_TRUE(platform::WaitFor(
        [&]
        {
            bar = BarAt();
            return display.Contains(bar);
        }))
        << "left floating at (" << bar.x << ", " << bar.y << ")";
    EXPECT_TRUE(Pane().IsFloating());
}

// Dropped while the program was busy, the bar docks within the band and
// otherwise floats wholly on the display, as any drop.
TEST_F(BarDraggedFastTest, DroppedWhileTheProgramWasBusyItDocksOrFloatsAsAnyDrop)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    ASSERT_TRUE(FloatAndDragWhileBusy(8, 30)) << "the bar never floated, or xdotool did not drag it";
    EXPECT_TRUE(platform::WaitFor([this] { return Pane().IsDocked(); })) << "still floating";
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_LEFT);

    // Dropped partly off the display's left edge, it comes back against it.
    ASSERT_TRUE(FloatAndDragWhileBusy(60, 120));
    const wxRect display = wxDisplay(0u).GetGeometry();
    wxRect bar;
    EXPECT_TRUE(platform::WaitFor(
        [&]
        {
            bar = BarAt();
            return Pane().IsFloating() && display.Contains(bar) && bar.x == display.x;
        }))
        << "left at (" << bar.x << ", " << bar.y << ")";
}

std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A settings file with a place past anything a frame shows: the docking
// manager would lay out every layer or row up to it, for minutes. The bar
// keeps its own place.
TEST_F(BarDockingFrameTest, AKeptPlaceNoFrameCanShowIsPassedOver)
{
    const std::string reproducer =
        ReadFixture("toolbar_places-layer-2147483647-in-settings-file-hangs-start.ini");
    ASSERT_NE(reproducer.find("layer=2147483647"), std::string::npos);
    const wxAuiPaneInfo own = Pane();
    using Changes = std::vector<std::pair<std::string, std::string>>;
    const Changes cases[] = {
        {},
        {{"layer=2147483647", "layer=100000000"}},
        {{"layer=2147483647", "layer=10"}, {"row=0", "row=2147483647"}},
        {{"layer=2147483647", "layer=10"}, {"pos=0", "pos=-2147483648"}},
        {{"layer=2147483647", "layer=10"}, {"dir=1", "dir=5"}},
        {{"layer=2147483647", "layer=10"}, {"bestw=143", "bestw=2147483647"}},
        {{"layer=2147483647", "layer=10"}, {"state=8956", "state=8957"}, {"floatx=-1", "floatx=2147483647"}},
    };
    for (const Changes& changes : cases)
    {
        SCOPED_TRACE(changes.empty() ? std::string("as kept") : changes.back().second);
        TemporaryFolder folder;
        std::string text = reproducer;
        for (const auto& [from, to] : changes)
        {
            // The first bar's entry, "Tools".
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, from.size(), to);
        }
        const std::filesystem::path settings = folder.Write("Vireon.ini", text);
        platform::ProgramSettingsStore() = platform::SettingsStore(settings);

        platform::RestoreToolBarPlaces(manager_);
        EXPECT_EQ(Pane().dock_direction, own.dock_direction);
        EXPECT_EQ(Pane().dock_layer, own.dock_layer);
        EXPECT_EQ(Pane().dock_row, own.dock_row);
        EXPECT_EQ(Pane().dock_pos, own.dock_pos);
        EXPECT_EQ(Pane().best_size, own.best_size);
        EXPECT_FALSE(Pane().IsFloating());
    }

    // A place a frame can show still comes back.
    TemporaryFolder folder;
    std::string text = reproducer;
    text.replace(text.find("dir=1;layer=2147483647;row=0"), 28, "dir=4;layer=10;row=1");
    platform::ProgramSettingsStore() = platform::SettingsStore(folder.Write("Vireon.ini", text));
    platform::RestoreToolBarPlaces(manager_);
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(Pane().dock_row, 1);
}

} // namespace
