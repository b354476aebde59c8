#include "app/gui/ScriptOutputWindow.h"

#include "app/ScriptOutput.h"

#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{

constexpr int OutputControlId = 1022;

class ScriptOutputWindow : public wxDialog
{
public:
    ScriptOutputWindow()
        : wxDialog(nullptr, wxID_ANY, "Script output", wxDefaultPosition, wxSize(480, 320),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    {
        text_ = new wxTextCtrl(this, OutputControlId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(text_, 1, wxEXPAND | wxALL, 8);
        sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizer(sizer);
        // Modeless: both buttons only put the window away; "OK" first keeps
        // what the person made of the text.
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&)
            {
                ScriptOutput& output = ProgramScriptOutput();
                output.Clear();
                output.Append(platform::FromWx(text_->GetValue()));
                Hide();
            },
            wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
    }

    void ShowText(const std::string& text)
    {
        text_->ChangeValue(platform::ToWx(text));
        text_->ShowPosition(text_->GetLastPosition());
    }

private:
    wxTextCtrl* text_;
};

wxWeakRef<ScriptOutputWindow> window;

} // namespace

void InstallScriptOutputWindow(wxWindow& mainWindow)
{
    SetScriptOutputDisplay(
        [](const std::string& text)
        {
            if (!window)
                window = new ScriptOutputWindow;
            window->ShowText(text);
            // A script prints while the person works elsewhere (typing a
            // file name, driving): the window shows the line where it is,
            // and comes up only when hidden, without taking the keyboard.
            if (window->IsShown())
                return;
            platform::FitToDisplay(*window);
            window->ShowWithoutActivating();
        });
    // The window has no parent, so that it never stands over the work; it
    // goes with the main window, or the program would run on unseen.
    mainWindow.Bind(wxEVT_DESTROY,
                    [&mainWindow](wxWindowDestroyEvent& event)
                    {
                        if (event.GetEventObject() == &mainWindow)
                            RemoveScriptOutputWindow();
                        event.Skip();
                    });
}

void RemoveScriptOutputWindow()
{
    SetScriptOutputDisplay({});
    if (window)
        window->Destroy();
}
