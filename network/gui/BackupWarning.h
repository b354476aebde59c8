#pragma once

class wxSizer;
class wxWindow;

// The warning the layout-wide dialogs show above their buttons.
wxSizer* MakeBackupWarning(wxWindow* parent);
