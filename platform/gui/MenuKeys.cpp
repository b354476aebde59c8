/*
 * Finds the menu item a key press belongs to and runs it, and tells which keys a text box should
 * keep. RunMenuCommandForKey walks the menu bar in order and searches each menu with its submenus;
 * TextBoxTakesKey is a separate test that looks at the focused window and the key alone.
 */
#include "platform/gui/MenuKeys.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textentry.h>

#include <algorithm>
#include <array>
#include <memory>

namespace platform
{

namespace
{

int Upper(int code)
{
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

bool IsKey(const wxAcceleratorEntry& entry, const wxKeyEvent& key)
{
    // The wxACCEL and wxMOD flags for Alt, Ctrl and Shift have the same values, so they compare
    // directly; other modifiers are masked away. Letters compare in upper case, so 's' matches
    // 'S'.
    constexpr int Modifiers = wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT;
    return (entry.GetFlags() & Modifiers) == (key.GetModifiers() & Modifiers) &&
           Upper(entry.GetKeyCode()) == Upper(key.GetKeyCode());
}

bool HasKey(const wxMenuItem& item, const wxKeyEvent& key)
{
    // GetAccel hands over a new entry for the caller to delete, or null when the item has no key.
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
        // The first item with the key decides: when it is disabled, later menus are not searched.
        if (!item->IsEnabled())
            return false;
        frame.ProcessCommand(item);
        return true;
    }
    return false;
}

bool TextBoxTakesKey(const wxWindow* focus, const wxKeyEvent& key)
{
    if (dynamic_cast<const wxTextEntry*>(focus) == nullptr)
        return false;
    const int code = Upper(key.GetKeyCode());
    // Shift is left out of the mask, so Shift with an arrow counts as the arrow alone; Ctrl and
    // Alt together fall to the default.
    switch (key.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL))
    {
    case wxMOD_NONE:
        // The function keys are the program's.
        return code < WXK_F1 || code > WXK_F24;
    case wxMOD_CONTROL:
    {
        static constexpr std::array<int, 15> Keys = {'A',      'C',      'V',       'X',        'Y',
                                                     'Z',      WXK_LEFT, WXK_RIGHT, WXK_UP,     WXK_DOWN,
                                                     WXK_HOME, WXK_END,  WXK_BACK,  WXK_DELETE, WXK_INSERT};
        return std::find(Keys.begin(), Keys.end(), code) != Keys.end();
    }
    case wxMOD_ALT:
        // Undo.
        return code == WXK_BACK;
    default:
        return false;
    }
}

} // namespace platform
