/*
 * Shows a layout's notes as HTML in a modal dialog and stores them in the document when the user
 * accepts. The dialog works on its own copy of the text, which Clear and Paste replace as a whole,
 * so Cancel leaves the document untouched. RunLayoutNotes wraps the dialog in a pause of the
 * simulation, and InstallLayoutNotesCommand makes it reachable from the main window's File menu.
 */
#include "ui/gui/ReadMe.h"

#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "render/TrackView.h"

#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/gui/HtmlCtrl.h"
#include "platform/gui/ModalRunner.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <utility>

namespace
{

// The pane stands where the dialog's picture control 1212 stood.
constexpr int HtmlControlId = 1212;

wxButton* MenuButton(wxWindow& parent, const wxString& label, wxMenu* menu)
{
    // A popup menu is not owned by the window that shows it, so the button's destroy handler frees
    // it. The menu opens at the button's lower edge, like one on a menu bar.
    auto* button = new wxButton(&parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The menu lives as long as the button; its commands reach the dialog.
    button->Bind(wxEVT_BUTTON, [button, menu](wxCommandEvent&) { button->PopupMenu(menu, 0, button->GetSize().y); });
    button->Bind(wxEVT_DESTROY, [menu, button](wxWindowDestroyEvent& event)
                 {
                     // Destroy events of child windows travel up to their parents, so the check
                     // keeps the menu from being deleted for another window's event.
                     if (event.GetEventObject() == button)
                         delete menu;
                     event.Skip();
                 });
    return button;
}

} // namespace

dReadMe::dReadMe(wxWindow* parent, std::vector<std::filesystem::path> fileFolders)
    : wxDialog(parent, wxID_ANY, "Layout Notes", wxDefaultPosition, wxSize(560, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* file = new wxMenu;
    file->Append(ClearId, "Clear");
    auto* edit = new wxMenu;
    edit->Append(wxID_COPY, "Copy");
    edit->Append(wxID_PASTE, "Paste");

    html_ = new CHTMLCtrl(this, HtmlControlId);
    // The folders are set before any text is shown, so the pane already knows them when it loads
    // the pictures.
    html_->AllowFilesUnder(std::move(fileFolders));

    auto* menus = new wxBoxSizer(wxHORIZONTAL);
    menus->Add(MenuButton(*this, "File", file));
    menus->Add(MenuButton(*this, "Edit", edit));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(menus, 0, wxLEFT | wxRIGHT | wxTOP, 4);
    sizer->Add(html_, 1, wxEXPAND | wxALL, 4);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);

    // The popup menus' commands travel up from the buttons to the dialog, which is why they are
    // bound here.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ClearText(); }, ClearId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CopyText(); }, wxID_COPY);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PasteText(); }, wxID_PASTE);
}

void dReadMe::SetText(const std::string& text)
{
    // The source is kept as given and only the pane gets the converted form, so copying and saving
    // return the text unchanged.
    text_ = text;
    html_->SetHtmlText(text_, true);
}

void dReadMe::CopyText()
{
    platform::CurrentHost().SetClipboardText(text_);
}

void dReadMe::PasteText()
{
    const std::string pasted = platform::CurrentHost().GetClipboardText();
    if (!pasted.empty())
        SetText(pasted);
}

std::string DefaultLayoutNotesPage()
{
    return "<html><body bgcolor=\"#7AA1E6\" leftmargin=\"0\" topmargin=\"0\" rightmargin=\"0\" "
           "bottommargin=\"0\" oncontextmenu=\"return false\"><br><p align=\"center\"><b>Layout "
           "Readme</b></p></body></html>";
}

void RunLayoutNotes(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    // Remembers whether this call did the pausing, so a simulation the user had already paused
    // stays paused afterwards.
    const bool pausedHere = !view.IsPaused();
    if (pausedHere)
        view.PauseSimulation();

    // A layout without a path has no folder of its own, and its notes can then use only the
    // program folder.
    std::vector<std::filesystem::path> folders;
    if (!document->GetPathName().empty())
        folders.push_back(std::filesystem::path(document->GetPathName()).parent_path());
    folders.push_back(platform::ProgramFolder());
    dReadMe notes(parent, std::move(folders));
    // OK on the untouched default page stores that page as the notes. Notes cleared and accepted
    // are stored empty, so the default page appears again next time.
    notes.SetText(document->GetReadme().empty() ? DefaultLayoutNotesPage() : document->GetReadme());
    if (platform::RunModal(notes) == wxID_OK)
        document->SetReadme(notes.GetText());

    if (pausedHere)
        view.RunSimulation();
}

void InstallLayoutNotesCommand(CMainFrame& frame, CTrackView& view)
{
    wxMenuBar& bar = *frame.GetMenuBar();
    const int file = bar.FindMenu("File");
    if (file == wxNOT_FOUND)
        return;
    wxMenu& menu = *bar.GetMenu(static_cast<std::size_t>(file));
    // Above the separator before "Exit".
    const int exit = menu.GetMenuItems().IndexOf(menu.FindItem(wxID_EXIT));
    // With "Exit" at position 12 and its separator at 11, the entry goes in at 11 and pushes both
    // down. If "Exit" is missing or comes first, the entry goes at the end.
    const std::size_t at = exit > 0 ? static_cast<std::size_t>(exit - 1) : menu.GetMenuItemCount();
    menu.Insert(at, LayoutNotesCommand, "Layout Notes");
    frame.Bind(wxEVT_MENU, [&frame, &view](wxCommandEvent&) { RunLayoutNotes(view, &frame); }, LayoutNotesCommand);
}
