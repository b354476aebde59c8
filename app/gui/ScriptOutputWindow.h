#pragma once

class wxWindow;

// Shows the program's script output in its own window, made on the first
// append and made again when the person has closed it; the window goes when
// the main window does.
void InstallScriptOutputWindow(wxWindow& mainWindow);
void RemoveScriptOutputWindow();
