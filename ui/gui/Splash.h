#pragma once

class wxFrame;
class wxSplashScreen;
class wxWindowDestroyEvent;

// The splash shown while the program starts: a picture from the program's
// "images" folder with the program's description and version. It stays
// until the view's loop first ticks, or until a modal dialog opens.
class dSplash
{
public:
    dSplash() = default;
    ~dSplash();
    dSplash(const dSplash&) = delete;
    dSplash& operator=(const dSplash&) = delete;

    // Shows the splash, centred on the screen (the program's window is not
    // shown yet), sized for the parent's font. False when it could not be
    // made.
    bool Create(wxFrame* parent);
    // Closes the splash when it is open.
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

private:
    void OnWindowDestroyed(wxWindowDestroyEvent& event);

    wxSplashScreen* window_ = nullptr;
};
