#pragma once

class CMainFrame;
class CTrackView;

// The "Track" menu of the main window with the commands that choose the
// view's mouse tool and the track-laying options, and the "Track" tool
// bar's buttons for the same tools.
void InstallTrackToolMenu(CMainFrame& frame, CTrackView& view);
