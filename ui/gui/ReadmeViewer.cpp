/*
 * Registers a callback that shows a layout's readme in one floating window, created when the first
 * readme arrives. The weak reference empties itself when that window is destroyed, so the next
 * readme after a close gets a new one.
 */
#include "ui/gui/ReadmeViewer.h"

#include "app/LayoutFile.h"

#include "platform/core/Paths.h"
#include "platform/gui/HtmlCtrl.h"
#include "platform/gui/ScreenFit.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

namespace
{

class ReadmeWindow final : public wxFrame
{
public:
    ReadmeWindow()
        : wxFrame(wxTheApp->GetTopWindow(), wxID_ANY, "Layout Readme", wxDefaultPosition, wxSize(560, 420),
                  wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT)
    {
        html_ = new CHTMLCtrl(this, wxID_ANY);
    }

    void Show(const std::string& readme, const std::filesystem::path& sourceFolder)
    {
        // The folders are replaced for each readme, before its text is loaded, so pictures are
        // looked for beside the right layout.
        html_->AllowFilesUnder({sourceFolder, platform::ProgramFolder()});
        html_->SetHtmlText(readme, true);
        platform::FitToDisplay(*this);
        wxFrame::Show();
        Raise();
    }

private:
    CHTMLCtrl* html_;
};

wxWeakRef<ReadmeWindow> window;

} // namespace

void InstallReadmeViewer()
{
    SetReadmeViewer(
        [](const std::string& readme, const std::filesystem::path& sourceFolder)
        {
            if (!window)
                window = new ReadmeWindow;
            window->Show(readme, sourceFolder);
        });
}

void RemoveReadmeViewer()
{
    // The callback goes first, so that no later readme can open the window again.
    SetReadmeViewer({});
    if (window)
        window->Destroy();
}
