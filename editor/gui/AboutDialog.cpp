/*
 * Lays out an information icon beside two lines of text, with an OK button below, and sizes the
 * window to fit. No handler is bound: wxDialog itself closes on a button with wxID_OK.
 */
#include "editor/gui/AboutDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Editor")
{
    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(new wxStaticText(this, wxID_ANY, "Modelsmithy, the model editor of Vireon"), 0, wxBOTTOM, 6);
    text->Add(new wxStaticText(this, wxID_ANY, "Version " MODELSMITHY_VERSION));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(
        new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
        wxRIGHT, 12);
    row->Add(text, 1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 1, wxALL, 12);
    outer->Add(new wxButton(this, wxID_OK), 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(outer);
}
