#pragma once

#include <memory>

class wxMenu;

// The command that sets or drops a shunt move for the followed train.
constexpr int SetShuntMoveCommand = 33383;

// The view's context menu as the editing tools will fill it: its entries
// stay disabled until their commands exist. "Set Shunt Move" is a check item
// that the caller enables.
std::unique_ptr<wxMenu> MakeViewContextMenu();
