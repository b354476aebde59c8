#pragma once

#include "editor/TreeItem.h"

#include <array>
#include <memory>

class cLibraryIndex;
class cLibraryNode;

// The workspace's categories, in the order of its tabs.
enum WorkspaceCategory
{
    StockCategory = 0,
    SceneryCategory = 1,
    SignalsCategory = 2,
    TrackCategory = 3,
    OhleCategory = 4,
};
inline constexpr int WorkspaceCategoryCount = 5;

using WorkspaceTrees = std::array<std::unique_ptr<TreeItem>, WorkspaceCategoryCount>;

// The five trees from the loaded library: stock and scenery from their
// indexes, signals, track and overhead line types from their lists. Names
// defined twice in one tree are marked, with every folder above them.
WorkspaceTrees BuildWorkspace();

// The tree of one index, for the workspace and for a rebuild of it.
std::unique_ptr<TreeItem> BuildIndexTree(const char* rootText, const cLibraryIndex& index);

// Fills the folder `node` and the folders after it, with their models, into
// `parent`, one item per folder and model; `categoryRoot` is searched for
// a model of the same name.
void FillIndexTree(TreeItem& categoryRoot, TreeItem& parent, const cLibraryNode* node);
