#pragma once

#include "platform/gui/WxApplication.h"

#include <functional>
#include <memory>
#include <string>

class cTrackDoc;
class dSplash;
class CMainFrame;
class CTrackView;
class SingleInstance;
class wxTimer;

// The application: brings the program up in its fixed order (settings,
// shell file types, the frame with document and view, reduced edition,
// update check, first document) and down again (settings written).
class CVireonApp : public platform::WxApplication
{
public:
    CVireonApp();
    ~CVireonApp() override;

    bool OnInit() override;
    // A start that handed its file to the running program ends here, with
    // success.
    int OnRun() override;
    int OnExit() override;

    CMainFrame* GetMainFrame() const { return frame_; }
    cTrackDoc& GetDocument() const { return *document_; }
    // The view's loop closes the splash once it runs.
    void CloseSplash();

private:
    // The package dialog in open mode while a running simulation pauses; an
    // empty path lets the person choose the package.
    void OpenPackageFile(const std::string& path);
    void WhilePaused(const std::function<void()>& work);
    // With VIREON_SCREENSHOT naming a file, the frame is saved there as a
    // PNG once it has shown, and the program ends.
    void ScheduleScreenshot();

    std::unique_ptr<SingleInstance> instance_;
    bool handedOver_ = false;
    std::unique_ptr<cTrackDoc> document_;
    std::unique_ptr<CTrackView> view_;
    std::unique_ptr<wxTimer> screenshotTimer_;
    std::unique_ptr<dSplash> splash_;
    CMainFrame* frame_ = nullptr;
};

wxDECLARE_APP(CVireonApp);
