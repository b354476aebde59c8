#include "render/gui/ViewContextMenu.h"

#include <wx/menu.h>

#include <initializer_list>

namespace
{

void AddDisabled(wxMenu& menu, std::initializer_list<const char*> labels)
{
    for (const char* label : labels)
    {
        wxMenuItem* item = menu.Append(wxID_ANY, wxString::FromUTF8(label));
        item->Enable(false);
    }
}

void AddSubmenu(wxMenu& menu, const char* label, std::initializer_list<const char*> labels)
{
    auto* submenu = new wxMenu;
    AddDisabled(*submenu, labels);
    menu.AppendSubMenu(submenu, wxString::FromUTF8(label));
}

} // namespace

std::unique_ptr<wxMenu> MakeViewContextMenu()
{
    auto menu = std::make_unique<wxMenu>();
    AddSubmenu(*menu, "Train",
               {"Edit Train", "Follow Train", "Drive Train", "Pass Signal At Danger", "Start Now",
                "Reverse vehicle", "Edit Timetable", "Delete Train", "Uncouple (in front)"});
    menu->AppendSeparator();
    AddDisabled(*menu, {"Run", "Pause", "Centre"});
    AddSubmenu(*menu, "Cameras", {"Place Camera", "Edit Camera"});
    menu->AppendSeparator();
    AddDisabled(*menu, {"Set Marker 1", "Set Marker 2"});
    menu->AppendSeparator();
    AddDisabled(*menu, {"Build Track", "Edit Cell", "Edit Text", "Clear Cell"});
    menu->AppendSeparator();
    auto* signals = new wxMenu;
    AddDisabled(*signals, {"Link to new Release", "Controlled Signal", "New Signal", "Interlock Signals",
                           "Mark J point", "Mark J2 point"});
    AddSubmenu(*signals, "Type", {"Type1", "Type2", "Type3", "Type4", "Type5"});
    AddDisabled(*signals, {"Reverse Signal", "New Lever Frame", "Edit Tag Mapping"});
    menu->AppendSubMenu(signals, "Signals");
    AddDisabled(*menu, {"Clear Section", "Link Points"});
    AddSubmenu(*menu, "Stops and Reverse",
               {"Remove Stop", "Link Stop / Reversal", "New Stop", "New Reversal"});
    AddDisabled(*menu, {"New Location Marker", "New Speed Limit"});
    AddSubmenu(*menu, "Track Features",
               {"New Location Marker", "New Shunt", "New Uncouple", "New Turntable", "New Whistle",
                "New Reflector"});
    AddSubmenu(*menu, "Train Features", {"New Stock Change", "New Route Change", "New Pan Change"});
    AddSubmenu(*menu, "Scenery Features", {"Stitch terrain to track", "New Tunnel Mouth"});
    menu->AppendSeparator();
    AddDisabled(*menu, {"Mark ToDo"});
    menu->AppendSeparator();
    AddDisabled(*menu, {"Insert Node", "Smooth Node", "Delete Node", "Delete Link", "Blend out node",
                        "Swap track \"side\""});
    menu->AppendSeparator();
    AddDisabled(*menu, {"Delete Scenery Item"});
    menu->AppendCheckItem(SetShuntMoveCommand, "Set Shunt Move")->Enable(false);
    return menu;
}
