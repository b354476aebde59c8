#pragma once

class CMainFrame;
class CTrackView;

// Puts the view's editing, signal, stock, display and help commands into the
// main window's menus and lays the menus out as File, Edit, View,
// Simulation, Track, Train, Signals, Features, Scenery, Tools and Help. The
// "Train" bar's Reverse button reverses the followed train.
void InstallViewCommandMenus(CMainFrame& frame, CTrackView& view);
