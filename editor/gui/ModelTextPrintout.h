#pragma once

#include <wx/prntbase.h>

#include <vector>

class wxStyledTextCtrl;
class wxPageSetupDialogData;

// A model text printed as the view shows it, coloured, page after page
// within the margins of the page setup.
class ModelTextPrintout : public wxPrintout
{
public:
    ModelTextPrintout(wxStyledTextCtrl& text, const wxPageSetupDialogData& pageSetup);

    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    // Scales the printer's device context to screen pixels.
    bool ScaleToScreen(wxDC& dc);

    wxStyledTextCtrl& text_;
    const wxPageSetupDialogData& pageSetup_;
    wxRect pageRect_;
    wxRect printRect_;
    // Where each page starts in the text.
    std::vector<int> pageStarts_;
};
