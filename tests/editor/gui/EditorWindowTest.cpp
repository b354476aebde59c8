/*
 * Runs the editor's main window with real controls: opening files in tabs, typing, saving, the
 * text commands, the workspace tree, the two unit converters and the docking tool bar. Most tests
 * start the editor through the fixture, send events straight to a window and read the controls
 * back. Work the editor puts off until later is awaited by running the event loop. The fixture
 * begins with empty settings and destroys the frame at the end; a test that closes the frame
 * itself must clear frame_. One test needs real keyboard focus and so moves to a private display.
 */
#include "editor/LineColour.h"
#include "editor/gui/ConverterDialog.h"
#include "editor/gui/EditToolBar.h"
#include "editor/gui/EditorStartup.h"
#include "editor/gui/MainFrame.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/TreeWnd.h"
#include "platform/core/SettingsStore.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

namespace
{

constexpr const char* Wagons = "# wagons\r\n"
                               "name Wagon 2\r\n"
                               "length 5\r\n"
                               "[end]\r\n"
                               "name Wagon\r\n"
                               "length 10\r\n"
                               "{\r\n"
                               "\r\n"
                               "}\r\n"
                               "[end]\r\n";

// Lets the toolkit work until the condition holds, for up to ten seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    wxStopWatch waited;
    while (!condition() && waited.Time() < 10000)
    {
        platform::PumpEvents();
        wxMilliSleep(5);
    }
    // Asked once more after the loop, so a condition met during the last round still counts.
    return condition();
}

// A key typed into the control, as the keyboard gives it.
void Type(CModelsmithyView& view, wxChar key)
{
    // The event goes straight to the view's handlers, so the view needs no keyboard focus for it.
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.m_uniChar = key;
    event.SetEventObject(&view);
    view.ProcessWindowEvent(event);
}

class EditorWindowTest : public LibraryFixture
{
protected:
    EditorWindowTest()
    {
        // The settings are shared by the whole process; without this a test would start with the
        // window layout and recent files of the one before.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        wagons_ = folder_.Write("Stock/Wagons/wagons.stk", Wagons);
        folder_.Write("Scenery/hut.stc", "name Hut\r\n[end]\r\n");
    }
    ~EditorWindowTest() override
    {
        if (frame_ != nullptr)
        {
            // Destroy only marks a top-level window for deletion, and the event loop deletes it.
            // This happens before the base class is torn down, while the library folder and the
            // host the window may use still exist.
            frame_->Destroy();
            platform::PumpEvents();
        }
    }

    CMainFrame& Start(const std::vector<std::string>& arguments)
    {
        // Tests that expect the start to fail call StartEditor themselves, as a frame is required
        // here.
        frame_ = StartEditor(arguments);
        EXPECT_NE(frame_, nullptr);
        platform::PumpEvents();
        return *frame_;
    }

    std::filesystem::path wagons_;
    // Owned by the toolkit, not by the fixture. It must be null once a test has closed the frame,
    // or the destructor would destroy it a second time.
    CMainFrame* frame_ = nullptr;
};

TEST_F(EditorWindowTest, TheFileOnTheCommandLineOpensInATab)
{
    // An argument beginning with dashes is not taken for a file to open.
    CMainFrame& frame = Start({"--ignored", wagons_.string()});
    CModelsmithyView* view = frame.GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPath(), std::filesystem::weakly_canonical(wagons_));
    EXPECT_EQ(std::string(view->GetText().utf8_str()), Wagons);
    EXPECT_FALSE(view->IsDocumentModified());
    EXPECT_EQ(frame.GetRecentFiles(), std::vector<std::string>{view->GetPath().string()});

    // A second file is a second tab; the first, asked for again, is shown.
    const std::filesystem::path hut = folder_.Path() / "Scenery/hut.stc";
    CModelsmithyView* second = frame.OpenDocument(hut);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame.GetDocuments()->GetPageCount(), 2u);
    // Opening a file that is already open gives back its view and adds no page.
    EXPECT_EQ(frame.OpenDocument(wagons_), view);
    EXPECT_EQ(frame.GetActiveView(), view);
    EXPECT_EQ(frame.GetDocuments()->GetPageCount(), 2u);
}

TEST_F(EditorWindowTest, ANewWindowShowsTheSameTextAndSavesWithIt)
{
    CMainFrame& frame = Start({wagons_.string()});
    CModelsmithyView& first = *frame.GetActiveView();
    CModelsmithyView* second = frame.NewWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame.GetDocuments()->GetPageCount(), 2u);
    EXPECT_EQ(second->GetPath(), first.GetPath());

    // Both views show one document, so a key typed into the second appears in the first and marks
    // both as changed; saving through either clears both marks.
    second->GotoPos(0);
    Type(*second, 'x');
    EXPECT_TRUE(first.GetText().StartsWith("x# wagons"));
    EXPECT_TRUE(first.IsDocumentModified());
    wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
    frame.ProcessWindowEvent(save);
    EXPECT_FALSE(first.IsDocumentModified());
    EXPECT_FALSE(second->IsDocumentModified());

    // Tile puts the active tab beside the other, Cascade back into one
    // strip; neither loses a page or the selection.
    frame.TileDocuments();
    EXPECT_EQ(frame.GetDocuments()->GetPageCount(), 2u);
    frame.CascadeDocuments();
    EXPECT_EQ(frame.GetDocuments()->GetPageCount(), 2u);
    EXPECT_EQ(frame.GetActiveView(), second);

    // Closing one of the two windows asks nothing even while changed.
    Type(*second, 'y');
    wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
    frame.ProcessWindowEvent(close);
    EXPECT_EQ(frame.GetDocuments()->GetPageCount(), 1u);
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(EditorWindowTest, AKeyReleasedOnTheFrameItselfBeeps)
{
    CMainFrame& frame = Start({});
    // Two key releases, one with key code 0 and one with a letter, make a single beep between
    // them.
    for (const int key : {0, int('A')})
    {
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = key;
        up.SetEventObject(&frame);
        frame.ProcessWindowEvent(up);
    }
    EXPECT_EQ(host_.Beeps(), 1);
    // FindWindow with a number looks for a child by its id at any depth below the frame.
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(frame.FindWindow(1001)), nullptr) << "the workspace's foot box";
}

TEST_F(EditorWindowTest, AFileThatCannotBeReadEndsTheStart)
{
    // Called directly because no frame is expected. As frame_ stays null the destructor does
    // nothing, so the events still waiting are run at the end of the test.
    EXPECT_EQ(StartEditor({(folder_.Path() / "missing.stk").string()}), nullptr);
    EXPECT_NE(host_.LastMessage().text.find("Can't open file"), std::string::npos);
    platform::PumpEvents();
}

TEST_F(EditorWindowTest, TypingReadsTheModelAnewAndKeepsTheBraceColour)
{
    CMainFrame& frame = Start({wagons_.string()});
    CModelsmithyView& view = *frame.GetActiveView();
    // The entry is updated in place when the text is read again, so this pointer serves for the
    // comparison after typing as well.
    cLibraryEntry* wagon = StockIndex.FindModel("Wagon");
    ASSERT_NE(wagon, nullptr);
    const float before = wagon->GetLength();

    // "length 10" becomes "length 100".
    view.GotoPos(view.GetLineEndPosition(5));
    Type(view, '0');
    // The model is read again some time after the key, not during it, so the length can be checked
    // only once the view names the model it read.
    ASSERT_TRUE(WaitFor([&] { return view.GetModelName() == "Wagon"; }));
    EXPECT_FLOAT_EQ(wagon->Length(), before * 10.0f);
    EXPECT_TRUE(view.IsDocumentModified());
    // After that reading the view offers nothing to undo, while the document still counts as
    // changed.
    EXPECT_FALSE(view.CanUndo());

    // A line typed between the braces is grey, as the lines around it.
    view.GotoPos(view.PositionFromLine(7));
    Type(view, 'x');
    // The control styles text only when it needs to show it; this forces the whole text, 0 to the
    // end, so that the styles read below are up to date.
    view.Colourise(0, -1);
    EXPECT_EQ(view.GetStyleAt(view.PositionFromLine(7)), static_cast<int>(LineColour::Grey));
    EXPECT_EQ(view.GetStyleAt(view.PositionFromLine(5)), static_cast<int>(LineColour::Navy));
    EXPECT_EQ(view.GetStyleAt(view.PositionFromLine(9)), static_cast<int>(LineColour::Purple));

    // Saving writes the text back with its line ends.
    ASSERT_TRUE(view.SaveFile());
    EXPECT_FALSE(view.IsDocumentModified());
    std::string expected = Wagons;
    expected.replace(expected.find("length 10"), 9, "length 100");
    // The five characters are the brace, its line end and the first two of the empty line's end:
    // "{\r\n\r\n" becomes "{\r\nx\r\n".
    expected.replace(expected.find("{\r\n\r\n"), 5, "{\r\nx\r\n");
    EXPECT_EQ(ReadWholeFile(wagons_), expected);
}

TEST_F(EditorWindowTest, EnterRepeatsTheIndentOfTheLineAbove)
{
    CMainFrame& frame = Start({});
    CModelsmithyView& view = *frame.GetActiveView();
    view.SetText("\t\tstrip");
    view.GotoPos(view.GetLength());
    view.NewLine();
    EXPECT_EQ(std::string(view.GetLineText(1).utf8_str()), "\t\t");
    EXPECT_EQ(view.GetCurrentPos(), view.GetLength());
}

TEST_F(EditorWindowTest, TextCommandsRewriteTheLinesInPlace)
{
    CMainFrame& frame = Start({});
    CModelsmithyView& view = *frame.GetActiveView();
    view.SetText("strip\r\n.tu w:0,1\r\n.tv lh:0,1\r\n0/0/0 @9,9\r\n10/0/5\r\nendstrip\r\n[D3D]x[back]\r\n");
    // Position 2 lies inside the first line, "strip", where the command looks for the strip's
    // header.
    view.GotoPos(2);
    ASSERT_TRUE(view.CanStripSkinner());
    view.StripSkinner();
    // The pair "lh" has no rule, which is said once for each of the two vertices. Their v is
    // written as "0.0", while u still follows w from 0 to 1.
    EXPECT_EQ(host_.Messages(), (std::vector<std::string>{"Not implemented", "Not implemented"}));
    // Cleaning takes out the "[D3D]" and "[back]" marks and leaves the "x" between them.
    view.CleanFile();
    EXPECT_EQ(std::string(view.GetText().utf8_str()),
              "strip\r\n.tu w:0,1\r\n.tv "
              "lh:0,1\r\n0/0/0\t@0.000000,0.0\r\n10/0/5\t@1.000000,0.0\r\nendstrip\r\nx\r\n");
    // Both commands rewrite lines, yet the caret stays where it was.
    EXPECT_EQ(view.GetCurrentPos(), 2);
    EXPECT_FALSE(view.CanUndo());

    // Replace All, as the replace dialog asks for it, letter case aside.
    wxFindDialogEvent replaceAll(wxEVT_FIND_REPLACE_ALL, view.GetId());
    replaceAll.SetFindString("STRIP");
    replaceAll.SetReplaceString("band");
    // Neither the match-case nor the whole-word flag is set, so "STRIP" also matches the end of
    // "endstrip".
    replaceAll.SetFlags(wxFR_DOWN);
    view.ProcessWindowEvent(replaceAll);
    EXPECT_EQ(view.GetLineText(0), "band");
    EXPECT_EQ(view.GetLineText(5), "endband");
}

TEST_F(EditorWindowTest, OpeningAModelFromTheTreeSelectsItsNameLine)
{
    CMainFrame& frame = Start({});
    TreeItem* item = frame.GetTree(StockCategory)->FindLeaf("Wagon");
    ASSERT_NE(item, nullptr);
    // Opening through the tree also has to find the model inside its file, since one file may hold
    // several.
    frame.OpenModel(*item);
    CModelsmithyView* view = frame.GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPath(), std::filesystem::weakly_canonical(wagons_));
    // "name Wagon 2" comes first and is not the model asked for.
    EXPECT_EQ(std::string(view->GetSelectedText().utf8_str()), "name Wagon");
    EXPECT_EQ(view->GetCurrentLine(), 4);

    // The tree shows the category of the tab chosen.
    frame.ShowCategory(SceneryCategory);
    EXPECT_EQ(frame.GetTreeWindow()->GetRoot(), frame.GetTree(SceneryCategory));
}

TEST_F(EditorWindowTest, TreeRowsAnswerClicksAcrossTheirWidth)
{
    CMainFrame& frame = Start({});
    CTreeWnd& tree = *frame.GetTreeWindow();
    const int row = tree.GetRowHeight();
    // The rows begin 3 pixels down and are one row height each, so this is the middle of the first
    // row, the root.
    EXPECT_EQ(tree.HitTest(wxPoint(150, 3 + row / 2)), frame.GetTree(StockCategory));
    // The second row is there without anything being expanded by the test, so the root starts out
    // open.
    TreeItem* folder = tree.HitTest(wxPoint(190, 3 + row + row / 2));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->DisplayText().ends_with("Wagons")) << folder->DisplayText();
    // The sixth row: root, folder and two wagons make four rows at the most, so nothing lies
    // there.
    EXPECT_EQ(tree.HitTest(wxPoint(10, 3 + 5 * row)), nullptr);
}

TEST_F(EditorWindowTest, QuickConverterBoxesFillEachOther)
{
    CMainFrame& frame = Start({});
    CEditToolBar& bar = *frame.GetEditToolBar();
    // SetValue sends a text event as typing does, which makes the bar fill the other box. 5'6 is
    // 66 inches, 66 * 2.54 = 167.64, rounded to 168.
    bar.FeetInches()->SetValue("5'6");
    EXPECT_EQ(bar.Centimetres()->GetValue(), "168");
    EXPECT_EQ(bar.FeetInches()->GetValue(), "5'6");
    bar.Centimetres()->SetValue("30");
    // 30 / 2.54 = 11.8 inches; in this direction the fraction is dropped rather than rounded.
    EXPECT_EQ(bar.FeetInches()->GetValue(), "0'11");
}

// The converter's boxes take the keys that edit text before the frame's
// menus do, docked and in the bar's floating window alike: typed there, the
// Edit menu's keys edit the box and leave the document, its selection and
// its undo alone. A key no box takes still runs its menu command.
TEST_F(EditorWindowTest, KeysTypedInTheToolBarsBoxEditTheBoxNotTheDocument)
{
    // The simulated mouse and keys go to whatever window has the focus on the display, so the test
    // runs again on a display of its own. A window manager is needed there to give the floating
    // bar the keyboard.
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    CMainFrame& frame = Start({wagons_.string()});
    CModelsmithyView& view = *frame.GetActiveView();
    wxAuiManager& docking = *wxAuiManager::GetManager(&frame);
    CEditToolBar& bar = *frame.GetEditToolBar();
    wxTextCtrl& box = *bar.FeetInches();
    wxUIActionSimulator person;
    // Simulated keys arrive through the display server and the event loop, so the box is polled
    // for its value, for up to five seconds, and not read at once.
    const auto typed = [&](const wxString& feetInches)
    { return platform::WaitFor([&] { return box.GetValue() == feetInches; }, 5000); };

    for (const bool floats : {false, true})
    {
        SCOPED_TRACE(floats ? "floating" : "docked");
        view.DocumentEnd();
        // Gives the document a change, an undo step and, with the next line, a selection. Had an
        // Edit command reached the document instead of the box, one of the three would show it.
        view.AddText("# more\r\n");
        view.SetSelection(0, 9);
        const wxString text = view.GetText();
        ASSERT_TRUE(view.CanUndo());
        // ChangeValue sends no text event, so clearing the box does not set off a conversion.
        box.ChangeValue("");

        if (floats)
        {
            docking.GetPane(&bar).Float().FloatingPosition(300, 250);
            docking.Update();
        }
        wxWindow* window = wxGetTopLevelParent(&bar);
        // A docked bar belongs to the frame; a floating one has a top-level window of its own,
        // whose title is what the next step waits for.
        ASSERT_EQ(window != &frame, floats);
        const std::string title = window->GetLabel().utf8_string();
        ASSERT_TRUE(platform::WaitFor([&] { return platform::FramedWindowTitled(title).has_value(); }))
            << "the window manager never took the window";
        // The window manager may move the window while framing it, so the box's place on the
        // screen is read only after the display has caught up.
        platform::SyncWithDisplayServer();
        person.MouseMove(box.GetScreenRect().GetPosition() + box.GetSize() / 2);
        person.MouseClick();
        ASSERT_TRUE(platform::WaitFor([&] { return wxWindow::FindFocus() == &box; }))
            << "the box never had the keyboard";

        for (const char key : std::string("5'6"))
            person.Char(key);
        ASSERT_TRUE(typed("5'6")) << box.GetValue();
        EXPECT_EQ(bar.Centimetres()->GetValue(), "168");

        // Ctrl+Z takes back the typing, and pressed again puts it back.
        person.Char('z', wxMOD_CONTROL);
        EXPECT_TRUE(typed("")) << box.GetValue();
        person.Char('z', wxMOD_CONTROL);
        EXPECT_TRUE(typed("5'6")) << box.GetValue();
        EXPECT_EQ(bar.Centimetres()->GetValue(), "168");

        // Cut, paste and copy work on the box's text and the clipboard.
        person.Char('a', wxMOD_CONTROL);
        person.Char('x', wxMOD_CONTROL);
        EXPECT_TRUE(typed("")) << box.GetValue();
        // Pasted twice, the cut text stands there twice, "5'65'6"; characters 0 to 3 are then the
        // first of the two.
        person.Char('v', wxMOD_CONTROL);
        person.Char('v', wxMOD_CONTROL);
        EXPECT_TRUE(typed("5'65'6")) << box.GetValue();
        box.SetSelection(0, 3);
        person.Char('c', wxMOD_CONTROL);
        wxString copied;
        EXPECT_TRUE(platform::WaitFor(
            [&]
            {
                wxTextDataObject data;
                // The clipboard is opened for one look at a time and released before the next,
                // because the copy may arrive late and others need the clipboard meanwhile.
                const wxClipboardLocker open;
                copied = wxTheClipboard->GetData(data) ? data.GetText() : wxString();
                return copied == "5'6";
            },
            5000))
            << copied;

        EXPECT_EQ(view.GetText(), text);
        EXPECT_EQ(view.GetSelectionStart(), 0);
        EXPECT_EQ(view.GetSelectionEnd(), 9);
        EXPECT_TRUE(view.CanUndo());

        // Ctrl+S is no key of the box's: it saves the document.
        ASSERT_TRUE(view.IsDocumentModified());
        // Saving also leaves the document unchanged for the next pass, which adds a line of its
        // own before it checks for changes.
        person.Char('s', wxMOD_CONTROL);
        EXPECT_TRUE(platform::WaitFor([&] { return !view.IsDocumentModified(); }))
            << "the document was not saved";
        // The command ran from the menu without taking the keyboard away from the box.
        EXPECT_EQ(wxWindow::FindFocus(), &box);
    }
}

TEST_F(EditorWindowTest, TheToolBarFloatsOrDocksAndIsWhereItWasLeftNextTime)
{
    CMainFrame& frame = Start({});
    wxAuiManager& docking = *wxAuiManager::GetManager(&frame);
    CEditToolBar* bar = frame.GetEditToolBar();
    ASSERT_TRUE(docking.GetPane(bar).IsToolbar());
    docking.GetPane(bar).Float().FloatingPosition(260, 180);
    // Changes to a pane take effect only with Update, so the parent window is looked at after it.
    docking.Update();
    ASSERT_NE(wxGetTopLevelParent(bar), &frame);
    // Floating, its buttons still work the frame's commands.
    const bool saves = frame.GetActiveView() != nullptr;
    // Set to the wrong state on purpose, so the check below passes only if UpdateButtons really
    // asks the frame.
    bar->EnableTool(wxID_SAVE, !saves);
    bar->UpdateButtons();
    EXPECT_EQ(bar->GetToolEnabled(wxID_SAVE), saves);

    ASSERT_TRUE(frame.Close());
    // Close has already set the frame's deletion going, so the destructor must not touch it; the
    // event loop then completes the deletion before the next start.
    frame_ = nullptr;
    platform::PumpEvents();
    // The settings are emptied only in the fixture's constructor, so this second start reads what
    // the first frame saved on closing.
    CMainFrame& again = Start({});
    const wxAuiPaneInfo& pane = wxAuiManager::GetManager(&again)->GetPane(again.GetEditToolBar());
    EXPECT_TRUE(pane.IsFloating());
    EXPECT_EQ(pane.floating_pos, wxPoint(260, 180));

    // Docked on the left, it stands upright there next time.
    wxAuiManager& docked = *wxAuiManager::GetManager(&again);
    docked.GetPane(again.GetEditToolBar()).Dock().Left();
    docked.Update();
    ASSERT_TRUE(again.Close());
    frame_ = nullptr;
    platform::PumpEvents();
    CMainFrame& third = Start({});
    EXPECT_EQ(wxAuiManager::GetManager(&third)->GetPane(third.GetEditToolBar()).dock_direction,
              wxAUI_DOCK_LEFT);
    CEditToolBar* upright = third.GetEditToolBar();
    // The bar is laid out after the start, so its shape is awaited: higher than wide means its
    // buttons run downwards.
    EXPECT_TRUE(platform::WaitFor([upright] { return upright->GetSize().y > upright->GetSize().x; }));
}

TEST_F(EditorWindowTest, ConversionCalculatorConvertsWhileTyping)
{
    CMainFrame& frame = Start({});
    CModelsmithyView& view = *frame.GetActiveView();
    view.ToggleConverter();
    ASSERT_TRUE(view.HasConverter());
    // The converter is a window of its own, so it is looked up by its title among all the windows.
    auto* dialog = dynamic_cast<dConverter*>(wxWindow::FindWindowByLabel("Conversions"));
    ASSERT_NE(dialog, nullptr);

    dialog->Conversion()->SetValue("Ft:In > cm");
    dialog->Input()->SetValue("5.5:0");
    EXPECT_EQ(dialog->Result()->GetValue(), "150");
    dialog->Conversion()->SetValue("no such conversion");
    dialog->Input()->SetValue("7");
    // A conversion the dialog does not know leaves the last result standing, although the input
    // has changed.
    EXPECT_EQ(dialog->Result()->GetValue(), "150");

    // A conversion chosen from the list converts the input again shortly.
    dialog->Conversion()->SetSelection(3);
    wxCommandEvent chosen(wxEVT_COMBOBOX, dConverter::ConversionId);
    chosen.SetEventObject(dialog->Conversion());
    dialog->Conversion()->ProcessWindowEvent(chosen);
    EXPECT_TRUE(WaitFor([&] { return dialog->Result()->GetValue() == "233"; }));

    view.ToggleConverter();
    EXPECT_FALSE(view.HasConverter());
}

} // namespace

TEST_F(EditorWindowTest, SwatchingIsOfferedAndLeavesTheTextAlone)
{
    CMainFrame& frame = Start({wagons_.string()});
    CModelsmithyView& view = *frame.GetActiveView();
    const int id = frame.GetMenuBar()->FindMenuItem("Tools", "Swatching");
    ASSERT_EQ(id, ID_SWATCHING);
    // Menu items are enabled by update handlers that normally run when the program is idle; this
    // runs them now, so IsEnabled gives the current state.
    frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame.GetMenuBar()->IsEnabled(id));
    const wxString text = view.GetText();
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&frame);
    // Sent as the menu would send it, the command is expected to change neither text nor modified
    // state and to show no message.
    frame.ProcessWindowEvent(event);
    EXPECT_EQ(view.GetText(), text);
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(host_.Messages().empty());
}
