/*
 * Shows a train's diagram in a modeless window that the rest of the program reaches through the
 * DiagramEditor interface. The buttons do no diagram work themselves: they call the train, and the
 * getters and setters let the holder of the editor read and fill the fields. The DiagramWindow
 * handed out by the maker controls the window's life, so deleting it takes the window down. The
 * dialog keeps a plain reference to its train, which must outlive it.
 */
#include "trains/gui/DiagramDialog.h"

#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "trains/DiagramEditor.h"
#include "trains/Train.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

namespace
{

constexpr int TextWidth = 360;
constexpr int TextHeight = 220;

// The train's hold on its window. A window is destroyed through the toolkit,
// which may still be delivering the event that closed it.
class DiagramWindow final : public DiagramEditor
{
public:
    explicit DiagramWindow(dDiagram* dialog) : dialog_(dialog) {}
    ~DiagramWindow() override
    {
        // Destroy puts off the deletion of a top-level window until pending events are done, so a
        // button or close handler that led here can still return. The weak reference is null when
        // the toolkit has already deleted the window, which prevents a second deletion.
        if (dialog_)
            dialog_->Destroy();
    }
    DiagramWindow(const DiagramWindow&) = delete;
    DiagramWindow& operator=(const DiagramWindow&) = delete;

    // Once the window is gone, the getters answer false or an empty string and the setters do
    // nothing.
    bool IsDocumentDiagram() const override { return dialog_ && dialog_->IsDocumentDiagram(); }
    void SetDocumentDiagram(bool document) override
    {
        if (dialog_)
            dialog_->SetDocumentDiagram(document);
    }
    std::string GetSection() const override { return dialog_ ? dialog_->GetSection() : std::string(); }
    void SetSection(const std::string& name) override
    {
        if (dialog_)
            dialog_->SetSection(name);
    }
    std::string GetText() const override { return dialog_ ? dialog_->GetText() : std::string(); }
    void SetText(const std::string& text) override
    {
        if (dialog_)
            dialog_->SetText(text);
    }
    void SetCurrentLine(const std::string& line) override
    {
        if (dialog_)
            dialog_->SetCurrentLine(line);
    }
    void SetRoute(const std::string& route) override
    {
        if (dialog_)
            dialog_->SetRoute(route);
    }

private:
    wxWeakRef<dDiagram> dialog_;
};

} // namespace

dDiagram::dDiagram(wxWindow* parent, CTrain& train)
    : wxDialog(parent, wxID_ANY, "Edit Diagram", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      train_(train)
{
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Train:"));
    fields->Add(new wxStaticText(this, IdTrain, platform::ToWx(train.GetType() + ": " + train.GetNumber())));
    fields->Add(new wxStaticText(this, wxID_ANY, "Line:"));
    currentLine_ = new wxStaticText(this, IdCurrentLine, "");
    fields->Add(currentLine_, 0, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Route:"));
    route_ = new wxStaticText(this, IdRoute, "");
    fields->Add(route_, 0, wxEXPAND);
    document_ = new wxCheckBox(this, IdDocument, "Document:");
    fields->Add(document_);
    section_ = new wxTextCtrl(this, IdSection);
    fields->Add(section_, 0, wxEXPAND);

    // With horizontal scrolling long lines do not wrap, so one row on screen is one line of the
    // diagram.
    text_ = new wxTextCtrl(this, IdText, "", wxDefaultPosition, wxSize(TextWidth, TextHeight),
                           wxTE_MULTILINE | wxHSCROLL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdNext, "Next"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_APPLY, "Apply"), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT, 4);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxEXPAND | wxALL, 8);
    // The proportion of 1 gives the text box the extra height when the window is resized.
    layout->Add(text_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);
    EnableFields();

    document_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableFields(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { train_.StepDiagram(); }, IdNext);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { train_.UpdateDiagramEditor(0); }, wxID_APPLY);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // Update first: closing may let go of the window whose fields the update works with.
            train_.UpdateDiagramEditor(0);
            train_.CloseDiagramEditor();
        },
        wxID_OK);
    // Closing the window is closing the editor: the train lets go of it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { train_.CloseDiagramEditor(); });
}

bool dDiagram::IsDocumentDiagram() const
{
    return document_->GetValue();
}

void dDiagram::SetDocumentDiagram(bool document)
{
    // Setting the box from code sends no checkbox event, so the handler bound in the constructor
    // does not run and the fields must be switched here.
    document_->SetValue(document);
    EnableFields();
}

std::string dDiagram::GetSection() const
{
    return platform::FromWx(section_->GetValue());
}

void dDiagram::SetSection(const std::string& name)
{
    // ChangeValue, unlike SetValue, sends no text-changed event.
    section_->ChangeValue(platform::ToWx(name));
}

std::string dDiagram::GetText() const
{
    return platform::FromWx(text_->GetValue());
}

void dDiagram::SetText(const std::string& text)
{
    text_->ChangeValue(platform::ToWx(text));
}

void dDiagram::SetCurrentLine(const std::string& line)
{
    // SetLabelText shows an "&" in the line as it is, where SetLabel would take it for a keyboard
    // mnemonic.
    currentLine_->SetLabelText(platform::ToWx(line));
}

void dDiagram::SetRoute(const std::string& route)
{
    route_->SetLabelText(platform::ToWx(route));
}

void dDiagram::EnableFields()
{
    // One of the two fields is enabled at a time. The disabled one keeps its contents, so ticking
    // the box and clearing it again loses nothing.
    text_->Enable(!document_->GetValue());
    section_->Enable(document_->GetValue());
}

void InstallDiagramEditor()
{
    SetDiagramEditorMaker(
        [](CTrain& train) -> std::unique_ptr<DiagramEditor>
        {
            // The dialog is created on the heap and passes to the DiagramWindow returned below. It
            // is shown with the line, route, section and text still blank; they are filled through
            // that editor.
            auto* dialog = new dDiagram(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, train);
            platform::FitToDisplay(*dialog);
            dialog->Show();
            return std::make_unique<DiagramWindow>(dialog);
        });
}
