#pragma once

#include <memory>

class wxMenu;

// The view's context menu as the editing tools will fill it: its entries
// stay disabled until their commands exist.
std::unique_ptr<wxMenu> MakeViewContextMenu();
