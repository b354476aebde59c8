#pragma once

// The pointer shapes of the view's tools; the window picks the picture.
enum class ViewCursor
{
    Arrow,
    LayTrack,      // a stretch of track
    OverNode,      // the pointer is on a node
    Move,          // a node or scenery item is taken along
    Rotate,        // a scenery item turns
    AreaCross,     // thin cross hairs of the area selection
    Brush,         // spray gun and texture painting
    Eraser,
    Hand,          // a cab control
    NotAllowed,    // nothing can be done here
};
