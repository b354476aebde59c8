#include "platform/gui/MenuKeys.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>

namespace platform
{

namespace
{

bool IsKey(const wxAcceleratorEntry& entry, const wxKeyEvent& key)
{
    constexpr int Modifiers = wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT;
    const auto upper = [](int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; };
    return (entry.GetFlags() & Modifiers) == (key.GetModifiers() & Modifiers) &&
           upper(entry.GetKeyCode()) == upper(key.GetKeyCode());
}

bool HasKey(const wxMenuItem& item, const wxKeyEvent& key)
{
    const std::unique_ptr<wxAcceleratorEntry> own(item.GetAccel());
    if (own != nullptr && IsKey(*own, key))
        return true;
    for (const wxAcceleratorEntry& extra : item.GetExtraAccels())
    {
        if (IsKey(extra, key))
            return true;
    }
    return false;
}

wxMenuItem* ItemWithKey(const wxMenu& menu, const wxKeyEvent& key)
{
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            if (wxMenuItem* found = ItemWithKey(*item->GetSubMenu(), key))
                return found;
        }
        else if (!item->IsSeparator() && HasKey(*item, key))
            return item;
    }
    return nullptr;
}

} // namespace

bool RunMenuCommandForKey(wxFrame& frame, const wxKeyEvent& key)
{
    const wxMenuBar* bar = frame.GetMenuBar();
    if (bar == nullptr)
        return false;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        wxMenu* menu = bar->GetMenu(i);
        wxMenuItem* item = ItemWithKey(*menu, key);
        if (item == nullptr)
            continue;
        // Whether the item is enabled is asked as the menu would be opened.
        menu->UpdateUI(&frame);
        frame.ProcessCommand(item);
        return true;
    }
    return false;
}

} // namespace platform
