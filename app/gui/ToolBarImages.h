#pragma once

#include <wx/bitmap.h>

// The pictures on the main frame's tool bar buttons, drawn by the program
// itself at 16 x 16 pixels on a transparent ground.
enum class ToolGlyph
{
    New,
    Open,
    Save,
    Help,
    Eye,
    ZoomIn,
    ZoomOut,
    Camera,
    Run,
    Pause,
    FastForward,
    Clock,
    Straight,
    Curve,
    Points,
    Erase,
    Train,
    Signal,
    Stop,
    Reverse,
    Hill,
    Raise,
    Lower,
    Tree,
    House,
    Road,
    Label,
    Marker,
};

inline constexpr int ToolImageSize = 16;

wxBitmap DrawToolImage(ToolGlyph glyph);
// The same picture greyed, for a button that cannot be used.
wxBitmap DrawDisabledToolImage(ToolGlyph glyph);
