#pragma once

#include "platform/core/Host.h"

#include <string>

// The document's save, open and autosave steps are cTrackDoc::SaveLayout,
// OpenLayout, SaveModified and AutoSave.

// Where a layout autosaves: beside its file with ".auto" appended to the
// whole name, or, for a layout never saved, "autosave.trk3" in the program
// folder (empty when there is no program folder).
std::string AutosavePathFor(const std::string& layoutPath);
// True for the files autosaves are written to, the only files the autosave
// clean-up may delete.
bool IsAutosavePath(const std::string& path);
// The numbered backup of a layout file: "<path>.000" upwards.
std::string BackupPath(const std::string& path, int number);
// The program setting "autosave" names the last autosave file: a layout
// just saved supersedes it, so it is deleted and the setting emptied.
void DeleteSupersededAutosave();

// The file dialog every layout command opens: "Vireon Layouts" in the
// program's Layouts folder.
platform::FileDialogRequest LayoutFileRequest(const std::string& title);
// A layout saved under a ".trkd" name would be taken for a differential file
// when opened: such a name is refused with a message (true when refused).
bool RefuseDifferentialFileName(const std::string& path);
