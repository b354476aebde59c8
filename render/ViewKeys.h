#pragma once

// The key codes the view's input works in (the virtual-key numbering its
// keyboard handling was written against); the window turns its toolkit's
// key codes into these.
namespace vk
{
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;
inline constexpr int Next = 34;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int OemPlus = 187;
inline constexpr int OemMinus = 189;
// '@' as a character; '~' as a character and as the key that carries it.
inline constexpr int At = '@';
inline constexpr int Tilde = '~';
inline constexpr int TildeKey = 222;
// Numpad minus as the camera keys take it.
inline constexpr int NumpadMinusCode = 45;
// Key flags: the key is on the numeric pad.
inline constexpr int NumpadFlag = 0x40;
// Key flags: Shift or Ctrl was held when the key came. The keyboard's state
// is read with each key, as a key let go over another window never reaches
// the view.
inline constexpr int ShiftHeldFlag = 0x100;
inline constexpr int ControlHeldFlag = 0x200;
} // namespace vk
