/*
 * Turns the toolkit's key events into the view's own key codes and flags, and remembers whether
 * the left Ctrl key is down. Each key event should go through LeftControlKey::Follow before
 * ViewKeyCode reads it, since the Ctrl flag comes from that memory while the Shift flag comes from
 * the event itself.
 */
#include "render/gui/ViewKeyCodes.h"

#include "render/ViewKeys.h"

#include <wx/event.h>

namespace
{

// The key symbol of the left Ctrl key, as the toolkit's raw key code gives it.
constexpr wxUint32 LeftControlSymbol = 0xffe3;

} // namespace

void LeftControlKey::Follow(const wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_CONTROL)
    {
        // The right Ctrl key arrives here with another raw code and leaves the state alone. For
        // the left one, a key-down sets it and a key-up clears it.
        if (event.GetRawKeyCode() == LeftControlSymbol)
            held_ = event.GetEventType() == wxEVT_KEY_DOWN;
    }
    else if (!event.ControlDown())
    {
        // Let go while another window had the keyboard.
        held_ = false;
    }
}

int ViewKeyCode(const wxKeyEvent& event, const LeftControlKey& leftControl, int& flags)
{
    // Overwrites what the caller had in flags, and does so for unknown keys too.
    flags = (event.ShiftDown() ? vk::ShiftHeldFlag : 0) | (leftControl.Held() ? vk::ControlHeldFlag : 0);
    const int key = event.GetKeyCode();
    switch (key)
    {
    case WXK_TAB:
        return vk::Tab;
    case WXK_ESCAPE:
        return vk::Escape;
    case '@':
        return vk::At;
    case '~':
        return vk::Tilde;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return vk::Return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return vk::Delete;
    case WXK_SHIFT:
        return vk::Shift;
    case WXK_CONTROL:
        return vk::Control;
    case WXK_SPACE:
        return vk::Space;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return vk::Prior;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return vk::Next;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return vk::Home;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return vk::Left;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return vk::Up;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return vk::Right;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return vk::Down;
    case WXK_NUMPAD_ADD:
        return vk::Add;
    // The only key here that sets the numeric pad flag. The pad's Enter, arrows and digits give
    // the same code as their counterparts on the main keys.
    case WXK_NUMPAD_SUBTRACT:
        flags |= vk::NumpadFlag;
        return vk::Subtract;
    case '=':
    case '+':
        return vk::OemPlus;
    case '-':
    case '_':
        return vk::OemMinus;
    default:
        break;
    }
    // The pad's ten digit codes are consecutive, so WXK_NUMPAD7 gives '0' + 7, which is '7'.
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return '0' + (key - WXK_NUMPAD0);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return key;
    // Letters are reported as capitals whatever their case: 'c' is 99, and 99 - 97 + 65 = 67 is
    // 'C'. Shift shows in the flags alone.
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    return 0;
}
