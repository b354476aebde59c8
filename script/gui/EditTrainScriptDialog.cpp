/*
 * Edits a script's text in a modeless dialog and passes it back to whatever owns the script. Open
 * strips the carriage returns and fills the text control through exchange_; OnApply reads the
 * control back, restores CR LF and gives the text to ApplyScriptEditorText together with the
 * owner. The owner reaches the dialog through ScriptEditorHandle, whose destructor detaches and
 * destroys the window.
 */
#include "script/gui/EditTrainScriptDialog.h"

#include "platform/gui/ScreenFit.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{

std::string WithoutReturns(const std::string& text)
{
    std::string lines;
    for (char c : text)
    {
        if (c != '\r')
            lines += c;
    }
    return lines;
}

// Puts a CR before an LF that has none, so text already in CR LF form is not doubled: "a\nb" and
// "a\r\nb" both give "a\r\nb".
std::string WithReturns(const std::string& text)
{
    std::string withReturns;
    for (char c : text)
    {
        if (c == '\n' && (withReturns.empty() || withReturns.back() != '\r'))
            withReturns += '\r';
        withReturns += c;
    }
    return withReturns;
}

// The owner's side: the window closes with the owner.
class ScriptEditorHandle final : public ScriptEditorWindow
{
public:
    explicit ScriptEditorHandle(dEditTrainScript* window) : window_(window) {}
    ~ScriptEditorHandle() override
    {
        if (window_)
        {
            // Destroyed once its events are over, it must not reach the owner
            // meanwhile.
            window_->Detach();
            window_->Destroy();
        }
    }

    void Open(const std::string& text) override
    {
        if (window_)
            window_->Open(text);
    }
    void Minimise() override
    {
        if (window_)
            window_->Iconize(true);
    }

private:
    // The parent window can delete the dialog first; this reference then turns null and the
    // handle's calls do nothing.
    wxWeakRef<dEditTrainScript> window_;
};

} // namespace

dEditTrainScript::dEditTrainScript(wxWindow* parent, const ScriptEditorOwner& owner)
    : wxDialog(parent, wxID_ANY, "Edit Script", wxDefaultPosition, wxSize(716, 540),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      owner_(owner), exchange_(*this)
{
    // No limit on the text's length.
    auto* edit = new wxTextCtrl(this, IdText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
    edit->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    auto* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();
    compile_ = new wxButton(this, IdCompile, "Compile");
    exchange_.Bind(IdText, text_);
    // The click is handled here without Skip, so the dialog's own treatment of wxID_OK does not
    // run as well.
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); });
    compile_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    // Bound only after compile_ is made, because OnSize uses it without a check.
    Bind(wxEVT_SIZE, &dEditTrainScript::OnSize, this);
    SetDiagramMode(owner.diagramMode);
    wxSizeEvent initial(GetSize());
    OnSize(initial);
}

void dEditTrainScript::Open(const std::string& text)
{
    text_ = WithoutReturns(text);
    exchange_.ToWindow();
    platform::FitToDisplay(*this);
    Show();
    Raise();
}

void dEditTrainScript::SetDiagramMode(bool diagramMode)
{
    owner_.diagramMode = diagramMode;
    SetTitle(diagramMode ? "Edit Diagram" : "Edit Script");
    compile_->SetLabel(diagramMode ? "Apply" : "Compile");
}

void dEditTrainScript::OnApply()
{
    exchange_.FromWindow();
    ApplyScriptEditorText(owner_, WithReturns(text_));
}

// The dialog is hidden and not destroyed, so Open can show it again.
void dEditTrainScript::OnClose()
{
    OnApply();
    Hide();
}

void dEditTrainScript::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // At 716 by 540 the text gets 701 by 465 from (5, 5), and the buttons stand at y 480, 10 below
    // its lower edge.
    const wxSize size = GetSize();
    const int w = size.x;
    const int h = size.y;
    if (wxWindow* edit = FindWindow(IdText))
        edit->SetSize(5, 5, std::max(w - 15, 0), std::max(h - 75, 0));
    if (wxWindow* close = FindWindow(wxID_OK))
        close->SetSize(10, h - 60, 60, 30);
    compile_->SetSize(80, h - 60, 60, 30);
}

std::unique_ptr<ScriptEditorWindow> MakeScriptEditorWindow(wxWindow* parent, const ScriptEditorOwner& owner)
{
    return std::make_unique<ScriptEditorHandle>(new dEditTrainScript(parent, owner));
}
