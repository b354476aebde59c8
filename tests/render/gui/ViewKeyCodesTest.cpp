/*
 * Checks how keyboard events become the view's key codes and its flag for Ctrl being held, which
 * must follow the left Ctrl key alone. Events are built by hand from small records; LeftControlKey
 * follows them in order, and ViewKeyCode reads each one with that state and updates the flags.
 */
#include "render/gui/ViewKeyCodes.h"

#include "render/ViewKeys.h"

#include <gtest/gtest.h>

#include <wx/event.h>

#include <vector>

namespace
{

// Both Ctrl keys arrive as WXK_CONTROL, so the raw code is what tells left from right.
constexpr wxUint32 LeftControlSymbol = 0xffe3;
constexpr wxUint32 RightControlSymbol = 0xffe4;

struct Key
{
    wxEventType type;
    int code;
    wxUint32 raw;
    bool controlDown;
};

wxKeyEvent EventOf(const Key& key)
{
    wxKeyEvent event(key.type);
    event.m_keyCode = key.code;
    event.m_rawCode = key.raw;
    event.SetControlDown(key.controlDown);
    return event;
}

// Whether the view hears Ctrl held with the last key of the sequence, the
// keys going through the canvas's order: followed, then read.
bool ControlHeldAtLast(const std::vector<Key>& keys)
{
    // State and flags start fresh for each sequence and carry over from key to key within it; the
    // flags are tested after the last key.
    LeftControlKey leftControl;
    int flags = 0;
    for (const Key& key : keys)
    {
        const wxKeyEvent event = EventOf(key);
        leftControl.Follow(event);
        ViewKeyCode(event, leftControl, flags);
    }
    return (flags & vk::ControlHeldFlag) != 0;
}

TEST(ViewKeyCodesTest, OnlyTheLeftCtrlCountsAsHeld)
{
    const Key leftDown{wxEVT_KEY_DOWN, WXK_CONTROL, LeftControlSymbol, true};
    const Key leftUp{wxEVT_KEY_UP, WXK_CONTROL, LeftControlSymbol, false};
    const Key rightDown{wxEVT_KEY_DOWN, WXK_CONTROL, RightControlSymbol, true};
    // Ctrl still shows as down here because this release is used while the left key is held.
    const Key rightUp{wxEVT_KEY_UP, WXK_CONTROL, RightControlSymbol, true};
    const Key arrowWithCtrl{wxEVT_KEY_DOWN, WXK_LEFT, 0xff51, true};
    const Key arrowAlone{wxEVT_KEY_DOWN, WXK_LEFT, 0xff51, false};
    const struct
    {
        const char* what;
        std::vector<Key> keys;
        bool held;
    } cases[] = {
        {"left Ctrl", {leftDown, arrowWithCtrl}, true},
        {"right Ctrl", {rightDown, arrowWithCtrl}, false},
        {"left Ctrl let go", {leftDown, leftUp, arrowAlone}, false},
        {"right let go, left still held", {leftDown, rightDown, rightUp, arrowWithCtrl}, true},
        {"left let go, right still held", {rightDown, leftDown, leftUp, arrowWithCtrl}, false},
        // Its release went to another window; the next key shows no Ctrl.
        {"left let go elsewhere", {leftDown, arrowAlone, rightDown, arrowWithCtrl}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlHeldAtLast(c.keys), c.held) << c.what;
}

// The code returned is the same for both keys, although the right one does not count as held.
TEST(ViewKeyCodesTest, EitherCtrlKeyIsTheCtrlKey)
{
    LeftControlKey leftControl;
    int flags = 0;
    EXPECT_EQ(ViewKeyCode(EventOf({wxEVT_KEY_DOWN, WXK_CONTROL, RightControlSymbol, true}), leftControl, flags),
              vk::Control);
    EXPECT_EQ(ViewKeyCode(EventOf({wxEVT_KEY_DOWN, WXK_CONTROL, LeftControlSymbol, true}), leftControl, flags),
              vk::Control);
}

} // namespace
