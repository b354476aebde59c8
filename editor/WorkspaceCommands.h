#pragma once

#include "editor/WorkspaceTrees.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cLibraryEntry;

// The stored folder a folder item of a workspace tree stands for: the
// category's library folder for its root, the index folder's path for a
// stock or scenery folder, and for a type folder (which shows only the last
// part of its path) the folder its models lie in.
std::string ItemFolder(const TreeItem& folder, int category);

// The stored file of a model item; empty for a folder.
std::string ItemModelPath(const TreeItem& item);

// A name New can make a file of: not empty, and no "\", "/", ".." or
// control byte that could lead the file elsewhere.
bool IsAcceptableModelName(std::string_view name);

// The components box: one name a line, trimmed, empty lines left out.
std::vector<std::string> ComponentNames(std::string_view text);

// The text New writes for a model of the category, with its components
// (stock and scenery only) as further definitions in the same file.
std::string NewModelText(int category, const std::string& name, const std::vector<std::string>& components);

// Edits of an index file, written beside it and renamed over it: the lines
// go in after every line naming the folder (at the top for the library's
// own folder, `folder` empty); or every model line of the file leaves.
bool InsertIndexLines(const std::filesystem::path& index, const std::string& folder,
                      const std::vector<std::string>& lines, std::string& error);
bool DropIndexLinesOf(const std::filesystem::path& index, const std::string& modelPath, std::string& error);

// The index file a category's models are listed in; empty when there is
// none to edit.
std::filesystem::path IndexFileOf(int category);

// "New" and "Delete" of the workspace popup: model files made and deleted,
// with the tree, the in-memory index and the index file kept in step. The
// questions go through the host.
class cWorkspaceCommands
{
public:
    cWorkspaceCommands();
    ~cWorkspaceCommands();

    // Writes a new model file into the folder item (a model item stands for
    // its folder) and answers its path on disk; empty when the person said
    // No, the name was refused (a beep) or the file could not be written (a
    // message).
    std::filesystem::path NewModel(TreeItem& categoryRoot, int category, TreeItem& folder,
                                   const std::string& name, const std::string& componentsText);

    // Deletes the model item's file after asking; its models leave the tree
    // and the index. A folder only beeps. True when the file went.
    bool DeleteModel(TreeItem& categoryRoot, int category, TreeItem& item);

private:
    // Drops every item of the file from the tree, and its models from the
    // in-memory index.
    void ForgetFile(TreeItem& categoryRoot, int category, const std::string& path);
    void AddModelItem(TreeItem& categoryRoot, int category, TreeItem& folder, const std::string& folderPath,
                      const std::string& name, const std::string& path);

    // Signal, track and overhead line types made this run: the type lists
    // take them in at the next start; until then their items refer to these.
    std::vector<std::unique_ptr<cLibraryEntry>> addedTypes_;
};
