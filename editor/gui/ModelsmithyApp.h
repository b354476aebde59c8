#pragma once

#include "platform/gui/WxApplication.h"

#include <memory>

class CMainFrame;
class wxTimer;

// The model editor: settings, the library, the main frame, and the model
// file named on the command line.
class CModelsmithyApp : public platform::WxApplication
{
public:
    CModelsmithyApp();
    ~CModelsmithyApp() override;

    bool OnInit() override;
    int OnExit() override;

    CMainFrame* GetMainFrame() const { return frame_; }

private:
    // With VIREON_SCREENSHOT naming a file, the frame is saved there as a
    // PNG once it has shown, and the program ends.
    void ScheduleScreenshot();

    CMainFrame* frame_ = nullptr;
    std::unique_ptr<wxTimer> screenshotTimer_;
};

wxDECLARE_APP(CModelsmithyApp);
