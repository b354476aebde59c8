#pragma once

class wxKeyEvent;

// Whether the left Ctrl key is held. The toolkit's modifier state says that a
// Ctrl key is down but not which; the key events of the Ctrl keys themselves
// name their side, so the view follows those.
class LeftControlKey
{
public:
    // Every key-down and key-up event the view hears, before it is read.
    void Follow(const wxKeyEvent& event);
    // The view lost the keyboard, and with it the key's release.
    void LetGo() { held_ = false; }
    bool Held() const { return held_; }

private:
    bool held_ = false;
};

// The view's key code for a toolkit key and its key flags (the numeric pad,
// Shift and the left Ctrl held); 0 for a key the view does not know.
int ViewKeyCode(const wxKeyEvent& event, const LeftControlKey& leftControl, int& flags);
