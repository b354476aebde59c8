/*
 * Shows dialogs modally, or lets an installed driver answer them. RunModal counts the dialog as
 * open, runs the work set by SetBeforeModal, fits the dialog to the display and then shows it or
 * hands it to the driver. The driver, the work and the count are shared by the whole program.
 */
#include "platform/gui/ModalRunner.h"

#include "platform/gui/ScreenFit.h"

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <utility>

namespace platform
{

namespace
{

ModalDriver& InstalledDriver()
{
    static ModalDriver driver;
    return driver;
}

std::function<void()>& BeforeEachModal()
{
    static std::function<void()> work;
    return work;
}

int& OpenDialogs()
{
    static int open = 0;
    return open;
}

class CountedOpen
{
public:
    CountedOpen() { ++OpenDialogs(); }
    ~CountedOpen() { --OpenDialogs(); }
    CountedOpen(const CountedOpen&) = delete;
    CountedOpen& operator=(const CountedOpen&) = delete;
};

bool DrawnByToolkit(wxDialog& dialog)
{
    return dynamic_cast<wxMessageDialogBase*>(&dialog) != nullptr ||
           dynamic_cast<wxFileDialogBase*>(&dialog) != nullptr ||
           dynamic_cast<wxDirDialogBase*>(&dialog) != nullptr;
}

} // namespace

int RunModal(wxDialog& dialog)
{
    // Counted before the work runs, so ModalDialogOpen is already true inside it; the destructor
    // counts down on each way out, exceptions included.
    const CountedOpen open;
    if (BeforeEachModal())
    {
        // A copy: the work may take itself away.
        const std::function<void()> work = BeforeEachModal();
        work();
    }
    const bool drawnByToolkit = DrawnByToolkit(dialog);
    if (drawnByToolkit)
    {
        FitToolkitDialog(dialog);
    }
    else
    {
        FitToDisplay(dialog);
        KeepPlaceWhenMapped(dialog);
    }
    if (!InstalledDriver())
    {
        return dialog.ShowModal();
    }
    // A copy: the driver may install another one while it runs.
    ModalDriver driver = InstalledDriver();
    if (drawnByToolkit)
    {
        return driver(dialog);
    }
    // Queued before ShowModal, the call runs once the modal loop handles events, so the driver
    // meets an open dialog.
    dialog.CallAfter(
        [&dialog, driver]
        {
            const int answer = driver(dialog);
            // The driver may have closed the dialog itself, as through PressButton; the code it
            // closed with then stands.
            if (dialog.IsModal())
            {
                dialog.EndModal(answer == wxID_NONE ? wxID_CANCEL : answer);
            }
        });
    return dialog.ShowModal();
}

bool ModalDialogOpen()
{
    return OpenDialogs() > 0;
}

void SetBeforeModal(std::function<void()> work)
{
    BeforeEachModal() = std::move(work);
}

void SetModalDriver(ModalDriver driver)
{
    InstalledDriver() = std::move(driver);
}

int PressButton(wxDialog& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    if (button != nullptr && !button->IsEnabled())
    {
        return wxID_NONE;
    }
    wxWindow* target = button != nullptr ? button : &dialog;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(click);
    // Still modal means the click was refused or did not close the dialog.
    return dialog.IsModal() ? wxID_NONE : dialog.GetReturnCode();
}

} // namespace platform
