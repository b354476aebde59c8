#pragma once

#include "render/gui/ViewContextMenu.h"

#include <wx/dialog.h>

#include <filesystem>
#include <string>
#include <vector>

class CHTMLCtrl;
class CMainFrame;
class CTrackView;

// "Layout Notes": the layout's notes shown as HTML, with a "File" menu that
// clears them and an "Edit" menu that copies their HTML source to the
// clipboard or replaces them with the clipboard's text.
class dReadMe final : public wxDialog
{
public:
    // "Clear" in the "File" menu; "Copy" and "Paste" are the toolkit's own.
    static constexpr int ClearId = 33135 - CommandIdOffset;

    // Pictures of the notes may come from these folders only.
    dReadMe(wxWindow* parent, std::vector<std::filesystem::path> fileFolders);

    // The notes as HTML, shown with the accented letters as entities.
    void SetText(const std::string& text);
    // The HTML last set: nothing can be edited inside the pane.
    const std::string& GetText() const { return text_; }
    CHTMLCtrl& GetHtmlCtrl() const { return *html_; }

    void ClearText() { SetText({}); }
    void CopyText();
    // Only text on the clipboard replaces the notes.
    void PasteText();

private:
    CHTMLCtrl* html_;
    std::string text_;
};

// The page the notes window shows for a layout without notes.
std::string DefaultLayoutNotesPage();

// "Layout Notes": the layout's notes (or the default page) in the notes
// window while the simulation pauses; OK keeps what it shows as the layout's
// notes.
void RunLayoutNotes(CTrackView& view, wxWindow* parent);

// "Layout Notes" in the File menu, above "Exit".
constexpr int LayoutNotesCommand = 33138 - CommandIdOffset;
void InstallLayoutNotesCommand(CMainFrame& frame, CTrackView& view);
