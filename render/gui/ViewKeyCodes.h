#pragma once

class wxKeyEvent;

// The view's key code for a toolkit key and its key flags (the numeric pad,
// Shift and Ctrl held); 0 for a key the view does not know.
int ViewKeyCode(const wxKeyEvent& event, int& flags);
