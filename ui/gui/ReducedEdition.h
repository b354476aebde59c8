#pragma once

#include "render/gui/ViewContextMenu.h"

#include <memory>

class CMainFrame;
class CTrackView;
class wxAuiToolBar;
class wxMenu;
class wxMenuBar;

// The reduced edition ("Vireon Cadet"): short menus, a short "Tools" bar,
// simple mouse handling and a picture list of a few trains. The same program
// runs it, started with "/cadet" or switched to from the Tools menu.
namespace CadetCommand
{
constexpr int EnterCadet = 33357 - CommandIdOffset;
constexpr int EnterFull = 33358 - CommandIdOffset;
constexpr int BuildTrack = 33367 - CommandIdOffset;
constexpr int AddTrain = 33368 - CommandIdOffset;
constexpr int DeleteTrain = 33370 - CommandIdOffset;
constexpr int NextTrain = 33377 - CommandIdOffset;
constexpr int CabView = 33111 - CommandIdOffset;
constexpr int ChaseView = 33112 - CommandIdOffset;
constexpr int PlanView = 33115 - CommandIdOffset;
} // namespace CadetCommand

// The reduced edition's menus: File, Build, Trains, Advanced (the full
// menus, copied from `full`, and "Vireon Full") and Help. The File menu's
// "Recent Files" is left empty for the frame's list of recent layouts.
wxMenuBar* MakeReducedMenus(const wxMenuBar& full);
// The sub-menu of the File menu (the bar's first) that lists the recent
// layouts; null when it has none.
wxMenu* FindRecentFilesMenu(const wxMenuBar& bar);
// The reduced edition's "Tools" bar: New, Build Track, Add Train, Drive
// Train, Pause, Run, the three cameras and the next train.
void FillReducedToolsBar(wxAuiToolBar& bar);
// The view's context menu in the reduced edition.
std::unique_ptr<wxMenu> MakeCadetContextMenu();
// "Vireon Cadet" in the Tools menu, offered while the reduced edition's
// stock list is there, and the reduced edition's commands, which the frame
// runs for the view.
void InstallReducedEdition(CMainFrame& frame, CTrackView& view);
