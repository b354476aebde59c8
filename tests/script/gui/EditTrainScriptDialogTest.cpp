/*
 * Drives the script editor windows and the Tools menu by sending events straight to their
 * handlers, and checks what reaches the train, the document, the host and the script output. A
 * train or document opens its editor through the maker that the fixture installs, and the tests
 * find that window among the toolkit's top-level windows. Closed windows are destroyed later, when
 * events are pumped, so a test that expects one to be gone has to pump first. Stored texts use
 * \r\n, the edit control \n.
 */
#include "script/gui/EditTrainScriptDialog.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "script/gui/ScriptCommands.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <filesystem>

namespace
{

// A window with the Tools menu, as the main window has it.
class ToolsMenuFrame
{
public:
    explicit ToolsMenuFrame(cTrackDoc& document) : frame_(new wxFrame(nullptr, wxID_ANY, "Tools"))
    {
        auto* bar = new wxMenuBar;
        tools_ = MakeToolsMenu(*frame_, document, [] { return nullptr; });
        bar->Append(tools_, "Tools");
        // The frame owns the menu bar from here on and the bar owns the menu, so neither is
        // deleted by this class.
        frame_->SetMenuBar(bar);
    }
    ~ToolsMenuFrame() { frame_->Destroy(); }
    // A copy would destroy the same frame a second time.
    ToolsMenuFrame(const ToolsMenuFrame&) = delete;
    ToolsMenuFrame& operator=(const ToolsMenuFrame&) = delete;

    void Choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // Handled before the call returns, so a test can check the outcome right after Choose().
        frame_->GetEventHandler()->ProcessEvent(event);
    }
    // The Macros menu, filled as the Tools menu opens.
    wxMenu* OpenMacros()
    {
        wxMenuEvent opened(wxEVT_MENU_OPEN, wxID_ANY, tools_);
        frame_->GetEventHandler()->ProcessEvent(opened);
        // Position 1 has to be the Macros submenu; an entry put in before it would break this.
        return tools_->FindItemByPosition(1)->GetSubMenu();
    }

private:
    wxFrame* frame_;
    wxMenu* tools_ = nullptr;
};

class EditTrainScriptDialogTest : public ::testing::Test
{
protected:
    EditTrainScriptDialogTest()
    {
        SetScriptEditorMaker([](const ScriptEditorOwner& owner)
                             { return MakeScriptEditorWindow(nullptr, owner); });
    }
    ~EditTrainScriptDialogTest() override
    {
        // The document goes first, so that an editor still open loses its owner. Pumping comes
        // last and lets the toolkit destroy the closed windows, which the next test would
        // otherwise find in the list.
        document_.reset();
        SetScriptEditorMaker({});
        platform::PumpEvents();
    }

    CTrain* AddTrain()
    {
        return document_->AddTrain(
            std::make_unique<CTrain>(document_.get(), "Loco", 1000.0f, 1000.0f, 20.0f));
    }

    // The editor that is open, the last made when there are several.
    static dEditTrainScript* OpenEditor()
    {
        dEditTrainScript* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* editor = dynamic_cast<dEditTrainScript*>(window);
            // A closed window stays in the list until it is destroyed, so those on their way out
            // are skipped. A hidden editor still counts, and there is no early exit, as the last
            // match is wanted.
            if (editor && !editor->IsBeingDeleted())
                found = editor;
        }
        return found;
    }
    static wxTextCtrl& Edit(dEditTrainScript& editor)
    {
        return *dynamic_cast<wxTextCtrl*>(editor.FindWindow(dEditTrainScript::IdText));
    }
    static void Click(dEditTrainScript& editor, int id)
    {
        wxWindow* button = editor.FindWindow(id);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // Declared before the document and so destroyed after it: the host is still there while the
    // document goes.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(EditTrainScriptDialogTest, CompileAndCloseHandTheScriptToTheVehicle)
{
    CTrain* train = AddTrain();
    train->ReplaceScript("Init()\r\n{\r\n}\r\n");
    train->EditScript();
    dEditTrainScript* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), "Edit Script");
    EXPECT_EQ(editor->FindWindow(dEditTrainScript::IdCompile)->GetLabel(), "Compile");
    EXPECT_EQ(Edit(*editor).GetValue(), "Init()\n{\n}\n");

    Edit(*editor).SetValue("OnTimer()\n{\n}\n");
    Click(*editor, dEditTrainScript::IdCompile);
    EXPECT_EQ(train->GetScriptText(), "OnTimer()\r\n{\r\n}\r\n");
    EXPECT_NE(train->GetScript(), nullptr);
    EXPECT_TRUE(editor->IsShown());

    Edit(*editor).SetValue("OnStop()\n{\n}\n");
    // OK hands the text over as Compile does, but also hides the window. It is not destroyed,
    // which is why the same pointer is expected again further down.
    Click(*editor, wxID_OK);
    EXPECT_EQ(train->GetScriptText(), "OnStop()\r\n{\r\n}\r\n");
    EXPECT_FALSE(editor->IsShown());

    // Reopened, the same window shows the vehicle's text as it is now.
    train->ReplaceScript("OnFrame()\r\n{\r\n}\r\n");
    train->EditScript();
    EXPECT_EQ(OpenEditor(), editor);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(Edit(*editor).GetValue(), "OnFrame()\n{\n}\n");
}

TEST_F(EditTrainScriptDialogTest, TheDutyDiagramEditorAppliesWithoutCompiling)
{
    document_->SetDutyDiagrams("[Duty 1]");
    document_->EditDutyDiagrams();
    dEditTrainScript* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), "Edit Diagram");
    EXPECT_EQ(editor->FindWindow(dEditTrainScript::IdCompile)->GetLabel(), "Apply");
    // The text holds a function as well, so a document script would appear if this button compiled
    // as it does for a train.
    Edit(*editor).SetValue("[Duty 2]\nInit()\n{\n}");
    Click(*editor, dEditTrainScript::IdCompile);
    EXPECT_EQ(document_->GetDutyDiagrams(), "[Duty 2]\r\nInit()\r\n{\r\n}");
    EXPECT_EQ(document_->GetDocumentScript(), nullptr);
}

TEST_F(EditTrainScriptDialogTest, AnEditorWhoseOwnerGoesClosesAndReachesNothing)
{
    CTrain* train = AddTrain();
    train->EditScript();
    // A weak reference turns null when the window is destroyed; a plain pointer would dangle and
    // could not be tested for that.
    wxWeakRef<dEditTrainScript> editor = OpenEditor();
    ASSERT_TRUE(editor);
    document_->RemoveTrain(train);
    // Until the toolkit gets round to destroying it, the window takes no
    // text to anyone.
    Edit(*editor).SetValue("Init()\n{\n}\n");
    Click(*editor, wxID_OK);
    EXPECT_EQ(train->GetScriptText(), "");
    // The window still exists up to this point, which the edit and the click above depend on.
    platform::PumpEvents();
    EXPECT_FALSE(editor);

    // Nor does the document's editor reach the next layout.
    document_->EditDocumentScript();
    editor = OpenEditor();
    ASSERT_TRUE(editor);
    document_->ClearLayout();
    platform::PumpEvents();
    EXPECT_FALSE(editor);
}

TEST_F(EditTrainScriptDialogTest, MacroNamesMakeNoMnemonicOrAccelerator)
{
    wxMenu popup;
    WxMacroMenu menu(popup);
    // The macro name comes in a single-byte encoding, where \xe9 is an e with an acute accent, and
    // the file name below in UTF-8. In a menu label a lone & marks a mnemonic and a tab starts the
    // accelerator, so the first is doubled and the second becomes a space.
    menu.AppendMacro(33321, "Document: &Go\tNow\xe9");
    menu.AppendFile(33322, "R&D \xc3\xa9t\xc3\xa9");
    ASSERT_EQ(popup.GetMenuItemCount(), 2u);
    EXPECT_EQ(popup.FindItemByPosition(0)->GetItemLabel(), wxString::FromUTF8("Document: &&Go Now\u00e9"));
    EXPECT_EQ(popup.FindItemByPosition(0)->GetId(), ScriptCommand::FirstMacro);
    EXPECT_EQ(popup.FindItemByPosition(1)->GetItemLabel(), wxString::FromUTF8("R&&D \u00e9t\u00e9"));
    menu.Clear();
    EXPECT_EQ(popup.GetMenuItemCount(), 0u);
}

TEST_F(EditTrainScriptDialogTest, TheToolsMenuRunsScriptsAndMacrosAndACancelledChoiceRunsNothing)
{
    TemporaryFolder folder;
    const std::filesystem::path file =
        folder.Write("once.cpp", "Init()\r\n{\r\ndebug.print(\"file\");\r\n}\r\n");
    document_->SetDocumentScript("Macro_Tidy()\n{\ndebug.print(\"macro\");\n}\n");
    ScriptOutputCapture output;
    const std::filesystem::path current = std::filesystem::current_path();

    ToolsMenuFrame frame(*document_);

    // Cancelled, the chooser runs nothing and says nothing.
    document_->SetModifiedFlag(false);
    // An empty answer stands for a cancelled chooser. The picker count below proves that it was
    // asked at all.
    host_.QueueOpenFile(std::nullopt);
    frame.Choose(ScriptCommand::RunScript);
    ASSERT_EQ(host_.Pickers().size(), 1u);
    EXPECT_EQ(output.Text(), "");
    EXPECT_TRUE(host_.Messages().empty());
    EXPECT_FALSE(document_->IsModified());

    host_.QueueOpenFile(file.string());
    frame.Choose(ScriptCommand::RunScript);
    ASSERT_EQ(host_.Pickers().size(), 2u);
    EXPECT_EQ(host_.Pickers()[1].request.title, "Choose Script:");
    EXPECT_EQ(std::filesystem::path(host_.Pickers()[1].request.startFolder).filename(), "scripts");
    EXPECT_EQ(output.Text(), "file");
    EXPECT_EQ(std::filesystem::current_path(), current);

    // The menu is filled by being opened, so this has to come before FirstMacro is chosen, which
    // runs the entry at position 0.
    wxMenu* macros = frame.OpenMacros();
    ASSERT_NE(macros, nullptr);
    ASSERT_GE(macros->GetMenuItemCount(), 1u);
    EXPECT_EQ(macros->FindItemByPosition(0)->GetItemLabel(), "Document: Tidy");
    frame.Choose(ScriptCommand::FirstMacro);
    // The output is not cleared between the two runs, so it holds "file" followed by "macro".
    EXPECT_EQ(output.Text(), "filemacro");
}

// A script that cannot be read, chosen with Run Script or left in the
// Macros menu after its file went, is reported in the script output as the
// loader reports an include it cannot open.
TEST_F(EditTrainScriptDialogTest, AScriptFileThatCannotBeReadIsReported)
{
    TemporaryFolder program;
    const std::filesystem::path macro = program.Write("Macros/Gone.cpp", "Init()\r\n{\r\n}\r\n");
    const ScopedEnvironment home(ProgramFolderVariable, program.Path().string());
    ScriptOutputCapture output;
    ToolsMenuFrame frame(*document_);

    // Two choices that cannot be read: a file that does not exist, and a folder in place of a
    // file.
    for (const std::filesystem::path& chosen : {program.Path() / "scripts" / "Missing.cpp", program.Path()})
    {
        ClearScriptOutput();
        host_.QueueOpenFile(chosen.string());
        frame.Choose(ScriptCommand::RunScript);
        EXPECT_EQ(platform::PlainText(output.Text()), "Cannot open script file: " + chosen.string() + "\r\n");
    }

    ASSERT_EQ(frame.OpenMacros()->GetMenuItemCount(), 1u);
    // Removed after the menu was filled, so the entry is still there and leads to a file that is
    // gone.
    std::filesystem::remove(macro);
    ClearScriptOutput();
    frame.Choose(ScriptCommand::FirstMacro);
    EXPECT_EQ(platform::PlainText(output.Text()), "Cannot open script file: " + macro.string() + "\r\n");
}

} // namespace
