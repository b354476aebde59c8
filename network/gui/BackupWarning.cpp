/*
 * Stacks the fixed warning sentences as one static text a line in a vertical sizer, which the
 * caller places in its own layout.
 */
#include "network/gui/BackupWarning.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxSizer* MakeBackupWarning(wxWindow* parent)
{
    auto* lines = new wxBoxSizer(wxVERTICAL);
    for (const char* line : {"Warning!  You should backup your layout before",
                             "if you have not already backed up you should", "click cancel and do so now."})
    {
        lines->Add(new wxStaticText(parent, wxID_ANY, line));
    }
    return lines;
}
