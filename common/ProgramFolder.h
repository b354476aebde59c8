#pragma once

#include <string>

// The program folder is the root every library folder hangs from.

// Without a trailing separator; empty when the folder cannot be found.
std::string GetProgramFolder();
void SetProgramFolderCurrent();

// The program folder's Layouts folder, where the file dialogs of layouts,
// positions and differential files start.
std::string LayoutsFolder();

// True for anything the file system reports status for, file or folder.
bool FileExists(const std::string& path);

// Where the texture a model file names is on disk: beside the model file
// first, else in the program's Textures folder; empty when it is in neither.
// `name` comes from the model file, so it may use backslashes and any letter
// case, and a name that would reach outside those folders finds nothing.
std::string ResolveTexturePath(const std::string& ownerPath, const std::string& name);
