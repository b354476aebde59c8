#pragma once

struct TrackLayingSettings;

// The open "Track Laying Options" window as the view sees it: before track
// is laid the view takes the window's values over.
class TrackLayingOptionsWindow
{
public:
    virtual ~TrackLayingOptionsWindow() = default;

    // Writes what the window shows into `settings`; a field the window
    // cannot read leaves that setting as it was.
    virtual void ReadInto(TrackLayingSettings& settings) = 0;
};
