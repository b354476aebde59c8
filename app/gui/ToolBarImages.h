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
    Run,
    Pause,
    Step,
    Speed1,
    Speed2,
    Speed5,
    Straight,
    Curve,
    Options,
    Erase,
    Train,
    Drive,
    Clock,
    Gradient,
    Reverse,
    Hill,
    Raise,
    Paint,
    Generate,
    TerrainPoints,
    Chart,
    Grid,
    Label,
    Marker,
    ZoomIn,
    ZoomOut,
    Camera,
    FastForward,
    Signal,
    House,
};

inline constexpr int ToolImageSize = 16;

wxBitmap DrawToolImage(ToolGlyph glyph);
// The same picture greyed, for a button that cannot be used.
wxBitmap DrawDisabledToolImage(ToolGlyph glyph);
