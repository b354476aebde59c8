#pragma once

#include <string>

// Shows the program's script output in its own window, made on the first
// append and made again when the person has closed it.
void InstallScriptOutputWindow();
void RemoveScriptOutputWindow();
