/*
 * Fills the main tool bar with the standard commands and a small length converter. The two boxes
 * mirror each other: a change in one is converted at once and written to the other, while the box
 * being typed in is left alone.
 */
#include "editor/gui/EditToolBar.h"

#include "editor/LengthConversions.h"
#include "platform/gui/EditBox.h"
#include "platform/gui/WxText.h"

#include <wx/artprov.h>
#include <wx/stattext.h>

CEditToolBar::CEditToolBar(wxWindow* frame) : platform::DockedToolBar(frame)
{
    SetName("Toolbar");
    const auto icon = [](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR); };
    // The tools use wx's standard ids and have no handlers here; a click travels as a menu event
    // with that id to whoever handles the command.
    AddTool(wxID_NEW, "New", icon(wxART_NEW), "New");
    AddTool(wxID_OPEN, "Open", icon(wxART_FILE_OPEN), "Open");
    AddTool(wxID_SAVE, "Save", icon(wxART_FILE_SAVE), "Save");
    AddSeparator();
    AddTool(wxID_CUT, "Cut", icon(wxART_CUT), "Cut");
    AddTool(wxID_COPY, "Copy", icon(wxART_COPY), "Copy");
    AddTool(wxID_PASTE, "Paste", icon(wxART_PASTE), "Paste");
    AddSeparator();
    AddTool(wxID_PRINT, "Print", icon(wxART_PRINT), "Print");
    AddSeparator();
    AddTool(wxID_ABOUT, "About", icon(wxART_INFORMATION), "About");
    AddSeparator();

    feetInches_ = new platform::EditBox(this, FeetInchesId, wxSize(50, -1));
    centimetres_ = new platform::EditBox(this, CentimetresId, wxSize(50, -1));
    AddControl(new wxStaticText(this, wxID_ANY, "Ft'in"));
    AddControl(feetInches_);
    AddSeparator();
    AddControl(new wxStaticText(this, wxID_ANY, "cm"));
    AddControl(centimetres_);
    // wx needs Realize after the last tool or control is added, or the additions may not appear.
    Realize();

    // ChangeValue raises no change of its own, so the boxes do not convert
    // back and forth.
    feetInches_->Bind(wxEVT_TEXT,
                      [this](wxCommandEvent&)
                      {
                          // Runs at each keystroke, so half-typed text such as a lone foot mark
                          // reaches the conversion too.
                          centimetres_->ChangeValue(platform::ToWx(
                              FeetInchesToCentimetres(platform::FromWx(feetInches_->GetValue()))));
                      });
    centimetres_->Bind(wxEVT_TEXT,
                       [this](wxCommandEvent&)
                       {
                           feetInches_->ChangeValue(platform::ToWx(
                               CentimetresToFeetInches(platform::FromWx(centimetres_->GetValue()))));
                       });
}
