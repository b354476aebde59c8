#pragma once

#include <wx/dialog.h>

// "About Editor": the program's name and version.
class CAboutDlg : public wxDialog
{
public:
    explicit CAboutDlg(wxWindow* parent);
};
