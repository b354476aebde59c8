/*
 * Builds the Tools menu and ties its commands to the document. MakeToolsMenu installs the script
 * editor maker, creates the items and binds their handlers to the frame; opening the menu refills
 * the Macros popup through WxMacroMenu. Running a script file or a macro loads it into the
 * document and then repaints the view, if there is one.
 */
#include "script/gui/ScriptCommands.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/gui/WxText.h"
#include "script/Macros.h"
#include "script/gui/EditTrainScriptDialog.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>

namespace
{

// Doubling makes the toolkit show one plain ampersand: "Up & Down" goes in as "Up && Down". A tab
// would start the accelerator text, so it becomes a space.
wxString PlainMenuText(wxString text)
{
    text.Replace("&", "&&");
    text.Replace("\t", " ");
    return text;
}

void Repaint(const std::function<LayoutView*()>& view)
{
    if (LayoutView* shown = view())
        shown->Repaint();
}

// A cancelled dialog gives no path, and then nothing is loaded or repainted.
void RunScriptFile(cTrackDoc& document, const std::function<LayoutView*()>& view)
{
    platform::FileDialogRequest request;
    request.title = "Choose Script:";
    request.filter = "Scripts|*.*";
    request.startFolder = (std::filesystem::path(GetProgramFolder()) / "scripts").string();
    // The chosen path is passed on whole; the current folder stays as it is.
    if (const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request))
    {
        document.LoadScriptFile(*path);
        Repaint(view);
    }
}

} // namespace

void WxMacroMenu::Clear()
{
    // Destroy deletes the item as well, where Remove would only take it out of the menu.
    while (menu_.GetMenuItemCount() > 0)
        menu_.Destroy(menu_.FindItemByPosition(menu_.GetMenuItemCount() - 1));
}

void WxMacroMenu::AppendMacro(int command, const std::string& text)
{
    menu_.Append(command - CommandIdOffset, PlainMenuText(platform::ToWx(text)));
}

void WxMacroMenu::AppendFile(int command, const std::string& title)
{
    menu_.Append(command - CommandIdOffset, PlainMenuText(platform::PathToWx(title)));
}

// The handlers keep references to the frame and the document and pointers to both menus, so these
// must live as long as the bindings.
wxMenu* MakeToolsMenu(wxFrame& owner, cTrackDoc& document, std::function<LayoutView*()> view)
{
    SetScriptEditorMaker([&owner](const ScriptEditorOwner& editorOwner)
                         { return MakeScriptEditorWindow(&owner, editorOwner); });

    auto* tools = new wxMenu;
    auto* macros = new wxMenu;
    tools->Append(ScriptCommand::RunScript, "Run Script");
    tools->AppendSubMenu(macros, "Macros");
    tools->AppendSeparator();
    tools->Append(ScriptCommand::DocumentScript, "Document Script");
    tools->Append(ScriptCommand::DutyDiagrams, "Duty Diagrams");

    owner.Bind(
        wxEVT_MENU, [&document, view](wxCommandEvent&) { RunScriptFile(document, view); },
        ScriptCommand::RunScript);
    owner.Bind(
        wxEVT_MENU, [&document](wxCommandEvent&) { document.EditDocumentScript(); },
        ScriptCommand::DocumentScript);
    owner.Bind(
        wxEVT_MENU, [&document](wxCommandEvent&) { document.EditDutyDiagrams(); },
        ScriptCommand::DutyDiagrams);
    owner.Bind(
        wxEVT_MENU,
        [&document, view](wxCommandEvent& event)
        {
            // The ids run on from FirstMacro: an id of FirstMacro + 2 loads MacroPaths()[2].
            const int index = event.GetId() - ScriptCommand::FirstMacro;
            document.LoadScriptFile(MacroPaths()[static_cast<std::size_t>(index)]);
            Repaint(view);
        },
        ScriptCommand::FirstMacro, ScriptCommand::FirstMacro + MacroCount - 1);
    // The document's macros change with its script, and files come and go.
    owner.Bind(wxEVT_MENU_OPEN,
               [tools, macros, &document](wxMenuEvent& event)
               {
                   // Other handlers of the event still run. It also arrives for other menus, hence
                   // the test for the Tools menu.
                   event.Skip();
                   if (event.GetMenu() == tools)
                   {
                       WxMacroMenu menu(*macros);
                       RefillMacroMenu(menu, document, MacroFolder());
                   }
               });
    return tools;
}
