#include "ui/gui/TrackToolMenu.h"

#include "app/gui/MainFrame.h"
#include "platform/gui/DockedToolBar.h"
#include "render/TrackView.h"
#include "ui/draw/ToolCommands.h"
#include "ui/gui/TrackOptionsDialog.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include <functional>

namespace
{

struct ToolCommand
{
    const char* text;
    void (*run)(CTrackView&);
    // Null for a command that never shows a check mark.
    bool (*checked)(const CTrackView&);
    // The main window lays its bars out again, since they show the tool.
    bool arrangesBars;
};

constexpr ToolCommand Commands[] = {
    {"Build Track", &ToolCommands::BuildTrack, &ToolCommands::IsBuildTrackChecked, true},
    {"Lay Track ", &ToolCommands::LayTrack, &ToolCommands::IsLayTrackChecked, true},
    {"Edit Track", &ToolCommands::EditTrack, &ToolCommands::IsEditTrackChecked, true},
    {"Select Area", &ToolCommands::SelectArea, nullptr, false},
    {"Track Aids\tF6", &ToolCommands::TrackAids, &ToolCommands::IsTrackAidsChecked, false},
};

// The "Track" bar's first buttons stand for these commands, in order.
constexpr int BarCommands[] = {1, 2};
constexpr int TrackBar = 2;

} // namespace

void InstallTrackToolMenu(CMainFrame& frame, CTrackView& view)
{
    auto* menu = new wxMenu;
    std::vector<int> ids;
    for (const ToolCommand& command : Commands)
    {
        const int id = wxWindow::NewControlId();
        ids.push_back(id);
        if (command.checked != nullptr)
            menu->AppendCheckItem(id, command.text);
        else
            menu->Append(id, command.text);
        frame.Bind(
            wxEVT_MENU,
            [&frame, &view, command](wxCommandEvent&)
            {
                command.run(view);
                if (command.arrangesBars)
                    frame.ArrangeToolBars();
            },
            id);
        if (command.checked != nullptr)
        {
            frame.Bind(
                wxEVT_UPDATE_UI, [&view, command](wxUpdateUIEvent& event) { event.Check(command.checked(view)); },
                id);
        }
        if (command.run == &ToolCommands::SelectArea)
            menu->AppendSeparator();
    }
    menu->AppendSeparator();
    const int optionsId = wxWindow::NewControlId();
    menu->AppendCheckItem(optionsId, "Track Laying Options");
    frame.Bind(
        wxEVT_MENU, [&frame, &view](wxCommandEvent&) { ToggleTrackOptionsWindow(&frame, view); }, optionsId);
    frame.Bind(
        wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { event.Check(IsTrackOptionsWindowOpen(view)); },
        optionsId);

    wxMenuBar* bar = frame.GetMenuBar();
    if (const int layoutMenu = bar->FindMenu("Track"); layoutMenu != wxNOT_FOUND)
    {
        // The frame's own track commands (shifting, rotating, importing the
        // layout) follow the tools in one "Track" menu; their handlers are
        // bound to the frame by id, so the items can move.
        wxMenu* layoutCommands = bar->GetMenu(layoutMenu);
        menu->AppendSeparator();
        while (layoutCommands->GetMenuItemCount() > 0)
            menu->Append(layoutCommands->Remove(layoutCommands->FindItemByPosition(0)));
        delete bar->Replace(layoutMenu, menu, "&Track");
    }
    else
    {
        // Before "Help", which stays last.
        const int position = bar->GetMenuCount() > 0 ? static_cast<int>(bar->GetMenuCount()) - 1 : 0;
        bar->Insert(position, menu, "&Track");
    }

    wxAuiToolBar* tools = frame.GetExtraBar(TrackBar);
    for (std::size_t i = 0; i < std::size(BarCommands); ++i)
    {
        wxAuiToolBarItem* button = tools->FindToolByIndex(static_cast<int>(i));
        if (button == nullptr)
            continue;
        const ToolCommand& command = Commands[BarCommands[i]];
        const wxString tip = wxString(command.text).Trim();
        tools->SetToolShortHelp(button->GetId(), tip);
        tools->EnableTool(button->GetId(), true);
        frame.Bind(wxEVT_TOOL, [menuId = ids[BarCommands[i]], &frame](wxCommandEvent&)
                   {
                       wxCommandEvent forwarded(wxEVT_MENU, menuId);
                       frame.ProcessWindowEvent(forwarded);
                   },
                   button->GetId());
        // The button shows the tool as the menu does, however the tool was
        // last changed.
        frame.Bind(
            wxEVT_UPDATE_UI, [&view, command](wxUpdateUIEvent& event) { event.Check(command.checked(view)); },
            button->GetId());
    }
}
