/*
 * Drives signal panel windows through their command ids and mouse handlers on a temporary
 * document, and checks the outcome in the panel, the signal and the document. A test lays track,
 * builds a panel from the area around it, opens the panel's window and then finds the frame among
 * wxWidgets' top-level windows. Message boxes and dialogs are answered by expectations or drivers
 * set up before the command that raises them. Closing a window finishes in the event loop, so
 * tests pump events before they check that it has gone.
 */
#include "signalling/gui/SigPanel.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/gui/EditTextDialog.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "script/ScriptEditorWindow.h"
#include "signalling/Panel.h"
#include "signalling/PanelElement.h"
#include "signalling/Signal.h"
#include "signalling/gui/PanelCommands.h"
#include "signalling/gui/SigPanelCreate.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace
{

// Call LayTrack before AddPanel: a panel is built from what the area holds at that moment, and the
// tests look up the signal's element in it.
class SigPanelTest : public ::testing::Test
{
protected:
    ~SigPanelTest() override
    {
        // The document goes first, while the host still stands. wxWidgets deletes top-level
        // windows from the event loop, so the pump lets pending deletions finish before the next
        // test searches the window list.
        document_.reset();
        platform::PumpEvents();
    }

    // Two nodes 50 m apart along +y, linked, with a controlled signal at the
    // first facing along the link.
    cSignal* LayTrack()
    {
        // Both nodes and the signal have x = 1000 and y from 1000 to 1050, inside the area
        // AddPanel builds from: 990 to 1010 by 990 to 1060.
        cNode* first = AddNode(1000.0f, 1000.0f);
        cNode* second = AddNode(1000.0f, 1050.0f);
        new cLink(document_.get(), {}, first, second);
        auto* signal = new cSignal(document_.get(), 1000.0f, 1000.0f);
        signal->SetUpDn(0);
        signal->SetControlled(true);
        return signal;
    }

    cNode* AddNode(float x, float y)
    {
        // The node is also entered in the cell for its position; constructing it with the document
        // is not the whole of adding it.
        auto* node = new cNode(document_.get(), x, y);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // The first panel is handed to the document and later ones are appended to the chain from it,
    // so the first one added stays the head. The returned pointer is borrowed.
    cPanel* AddPanel(const std::string& name)
    {
        auto panel = std::make_unique<cPanel>(document_.get(), name);
        panel->BuildFromArea(990.0f, 990.0f, 1010.0f, 1060.0f);
        // Taken before the unique_ptr gives the panel up in either branch below, after which it
        // would be null.
        cPanel* added = panel.get();
        if (document_->GetFirstPanel())
            document_->GetFirstPanel()->Append(panel.release());
        else
            document_->AddPanel(std::move(panel));
        return added;
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the document.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

// The open window of the panel: the frame whose drawing area the panel's
// window draws into.
dSigPanel* OpenWindowOf(const cPanel& panel)
{
    // Frames are matched by title, so of two open panels with the same name this returns whichever
    // comes first in the list.
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* frame = dynamic_cast<dSigPanel*>(window);
        // A frame already closed can remain in the list until the event loop deletes it; it must
        // not count as open.
        if (frame && !frame->IsBeingDeleted() && frame->GetTitle() == wxString(panel.GetName()))
            return frame;
    }
    return nullptr;
}

TEST_F(SigPanelTest, OpeningByNameOpensTheFirstPanelSoNamed)
{
    LayTrack();
    cPanel* first = AddPanel("Box");
    cPanel* second = AddPanel("Other");
    // Renamed only after both are in the chain, so that two panels answer to "Box" and the order
    // of the chain decides.
    second->SetName("Box");

    document_->GetFirstPanel()->OpenWindow("Box");
    EXPECT_NE(first->GetWindow(), nullptr);
    EXPECT_EQ(second->GetWindow(), nullptr);
    dSigPanel* window = OpenWindowOf(*first);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());

    // An unknown name opens nothing, not even the panel that is still closed.
    document_->GetFirstPanel()->OpenWindow("Nobody");
    EXPECT_EQ(second->GetWindow(), nullptr);
}

TEST_F(SigPanelTest, EditModeDragsAndMenusWhileTheNormalViewSetsRoutes)
{
    cSignal* signal = LayTrack();
    cPanel* panel = AddPanel("Box");
    panel->OpenWindow("");
    dSigPanel* window = OpenWindowOf(*panel);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(platform::ResizeClient(*window, 400, 500));
    platform::PumpEvents();
    const PanelRect at = panel->FindSignalElement(signal)->Rect();
    // Scroll and scale are read at each call, so the same helpers hold after edit mode changes the
    // scale. At scale 2, an element at x = 30 with the scroll at 10 lies at window x (30 - 10) * 2
    // = 40.
    const auto windowX = [&](int x) { return (x - panel->GetScrollX()) * panel->GetScale(); };
    const auto windowY = [&](int y) { return (y - panel->GetScrollY()) * panel->GetScale(); };

    // Outside edit mode: no menu, a click picks the entry signal.
    EXPECT_EQ(window->PrepareContextMenu(0, 0), nullptr);
    window->LeftDown(windowX(at.x1), windowY(at.y1));
    EXPECT_NE(panel->GetPendingEntry(), nullptr);
    // The second click, 40 pixels to the right, leaves no entry signal waiting, so the edit mode
    // check below starts from none.
    window->LeftDown(windowX(at.x1) + 40, windowY(at.y1));
    EXPECT_EQ(panel->GetPendingEntry(), nullptr);

    window->RunCommand(dSigPanel::IdEditPanel);
    ASSERT_TRUE(window->IsEditing());
    EXPECT_EQ(panel->GetScale(), 2);
    // The same press that picked an entry signal before must not do so in edit mode. The release
    // ends the drag before a menu is asked for.
    window->LeftDown(windowX(at.x1), windowY(at.y1));
    window->LeftUp();
    EXPECT_EQ(panel->GetPendingEntry(), nullptr);

    std::unique_ptr<wxMenu> menu = window->PrepareContextMenu(windowX(at.x1), windowY(at.y1));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsEnabled(dSigPanel::IdFringeSignal));
    // The command carries no position: it applies to the element under the point for which the
    // menu was last prepared.
    window->RunCommand(dSigPanel::IdFringeSignal);
    EXPECT_TRUE(panel->FindSignalElement(signal)->IsFringe());

    // 200 pixels off both ways is clear of the signal, so commands that need an element there are
    // disabled while inserting a platform is still offered.
    menu = window->PrepareContextMenu(windowX(at.x1) + 200, windowY(at.y1) + 200);
    EXPECT_FALSE(menu->IsEnabled(dSigPanel::IdDeleteNode));
    EXPECT_FALSE(menu->IsEnabled(dSigPanel::IdInsertDescriptor));
    EXPECT_TRUE(menu->IsEnabled(dSigPanel::IdInsertPlatform));
    window->RunCommand(dSigPanel::IdInsertPlatform);
    EXPECT_EQ(panel->Elements().back()->GetKind(), cPanelElement::Platform);
}

TEST_F(SigPanelTest, AutomaticWorkingReturnsWithEditModeAndClosing)
{
    cSignal* signal = LayTrack();
    cPanel* panel = AddPanel("Box");
    panel->OpenWindow("Box");
    dSigPanel* window = OpenWindowOf(*panel);
    ASSERT_NE(window, nullptr);

    // The command toggles: the first run takes the panel out of automatic working and puts its
    // signal under manual control.
    window->RunCommand(dSigPanel::IdAutomatic);
    EXPECT_FALSE(panel->IsAutomatic());
    EXPECT_TRUE(signal->IsManualControl());
    window->RunCommand(dSigPanel::IdEditPanel);
    EXPECT_TRUE(panel->IsAutomatic());
    EXPECT_FALSE(signal->IsManualControl());

    // Automatic working was restored by edit mode, so this run turns it off again and closing has
    // something to restore.
    window->RunCommand(dSigPanel::IdAutomatic);
    EXPECT_TRUE(signal->IsManualControl());
    window->RunCommand(dSigPanel::IdClose);
    platform::PumpEvents();
    EXPECT_EQ(panel->GetWindow(), nullptr);
    EXPECT_FALSE(signal->IsManualControl());
    EXPECT_EQ(OpenWindowOf(*panel), nullptr);
}

TEST_F(SigPanelTest, TextLabelsAreAskedInTheEditTextDialogAndClosingFoldsTheScriptEditor)
{
    LayTrack();
    cPanel* panel = AddPanel("Box");
    panel->OpenWindow("Box");
    dSigPanel* window = OpenWindowOf(*panel);
    ASSERT_NE(window, nullptr);

    std::string asked;
    // Set before the command, because the dialog runs modally inside RunCommand, which returns
    // only once the driver has pressed OK.
    platform::SetModalDriver(
        [&asked](wxDialog& dialog)
        {
            asked = platform::FromWx(dialog.GetTitle());
            wxDynamicCast(dialog.FindWindow(dEditText::IdText), wxTextCtrl)->SetValue("Up Main");
            wxDynamicCast(dialog.FindWindow(dEditText::IdLarge), wxCheckBox)->SetValue(true);
            return platform::PressButton(dialog, wxID_OK);
        });
    window->RunCommand(dSigPanel::IdInsertTextLabel);
    // The driver holds a reference to the local string, so it is removed as soon as the dialog is
    // done.
    platform::SetModalDriver(nullptr);
    EXPECT_EQ(asked, "Edit Text");
    EXPECT_TRUE(std::any_of(panel->Elements().begin(), panel->Elements().end(),
                            [](const auto& element) { return element->GetText() == "Up Main"; }));

    // Stands in for the script editor. The flag belongs to the test, so it can still be read if
    // the editor is gone once the window closes.
    struct FoldingEditor final : ScriptEditorWindow
    {
        explicit FoldingEditor(bool& minimised) : minimised_(minimised) {}
        void Open(const std::string&) override {}
        void Minimise() override { minimised_ = true; }
        bool& minimised_;
    };
    bool minimised = false;
    SetScriptEditorMaker([&minimised](const ScriptEditorOwner&)
                         { return std::make_unique<FoldingEditor>(minimised); });
    window->RunCommand(dSigPanel::IdEditScript);
    window->RunCommand(dSigPanel::IdClose);
    platform::PumpEvents();
    // The maker refers to a local variable too and must not outlast the test.
    SetScriptEditorMaker({});
    EXPECT_TRUE(minimised);
    EXPECT_EQ(OpenWindowOf(*panel), nullptr);
}

TEST_F(SigPanelTest, DeleteAsksFirstAndOnlyMarksThePanel)
{
    LayTrack();
    cPanel* panel = AddPanel("Box");
    panel->OpenWindow("Box");
    dSigPanel* window = OpenWindowOf(*panel);
    ASSERT_NE(window, nullptr);

    // Each expectation comes before its command, since the question is asked while RunCommand
    // runs.
    host_.ExpectMessage("Delete panel: are you sure?", platform::MessageAnswer::No);
    window->RunCommand(dSigPanel::IdDelete);
    EXPECT_FALSE(panel->IsTransient());
    EXPECT_NE(panel->GetWindow(), nullptr);

    host_.ExpectMessage("Delete panel: are you sure?", platform::MessageAnswer::Yes);
    window->RunCommand(dSigPanel::IdDelete);
    platform::PumpEvents();
    EXPECT_TRUE(panel->IsTransient());
    EXPECT_EQ(panel->GetWindow(), nullptr);
    // Deletion only marks the panel: it stays at the head of the chain, so the pointer can still
    // be checked after the window has gone.
    EXPECT_EQ(document_->GetFirstPanel(), panel);
    EXPECT_TRUE(document_->IsModified());
}

TEST_F(SigPanelTest, NewPanelFromAnAreaWithoutNodesOpensEmptyAndFirstInTheChain)
{
    LayTrack();
    AddPanel("Old");
    RecordingView view;
    EXPECT_FALSE(CanCreateSignallingPanel(&view));
    view.SetToolMode(SelectAreaToolMode);
    // All corners fall on (300, 200), far from the track at x = 1000, so the new panel finds no
    // nodes.
    view.SetSelectionCorners({300.0f, 200.0f, 300.0f, 200.0f});
    ASSERT_TRUE(CanCreateSignallingPanel(&view));
    const platform::ScopedModalDriver driver(
        [](wxDialog& dialog)
        {
            static_cast<wxTextCtrl*>(dialog.FindWindow(dSigPanelCreate::IdName))->SetValue("Yard");
            return platform::PressButton(dialog, wxID_OK);
        });

    NewSignallingPanel(*document_, &view, nullptr);

    cPanel* made = document_->GetFirstPanel();
    ASSERT_EQ(made->GetName(), "Yard");
    EXPECT_TRUE(made->Elements().empty());
    // The origin lies 50 before the selected x: 300 - 50 = 250.
    EXPECT_EQ(made->GetOriginX(), 250.0f);
    ASSERT_NE(made->GetWindow(), nullptr);
    EXPECT_EQ(made->GetNext()->GetName(), "Old");
    // The whole list is compared, so any other recorded request would fail the test. Setting the
    // tool mode and the corners records none.
    EXPECT_EQ(view.GetRequests(), (std::vector<std::string>{"PauseSimulation", "RunSimulation"}));
}

} // namespace
