#pragma once

#include <functional>
#include <memory>

class CTrackView;
class wxMenu;
class wxWindow;

// The view's commands that its context menu and the main menu's Train menu
// offer. Menu ids stay below 32767, so the commands keep their numbers less
// this offset.
constexpr int CommandIdOffset = 30000;

namespace ViewCommand
{
constexpr int Step = 32777 - CommandIdOffset;
constexpr int FollowTrain = 32789 - CommandIdOffset;
constexpr int StopFollowing = 32790 - CommandIdOffset;
constexpr int DeleteTrain = 32798 - CommandIdOffset;
constexpr int EditText = 32824 - CommandIdOffset;
constexpr int Goto = 32826 - CommandIdOffset;
constexpr int FindTrain = 32829 - CommandIdOffset;
constexpr int DriveTrain = 32836 - CommandIdOffset;
constexpr int PassSignalAtDanger = 32841 - CommandIdOffset;
constexpr int EditCell = 32843 - CommandIdOffset;
constexpr int Centre = 32851 - CommandIdOffset;
constexpr int StartNow = 32861 - CommandIdOffset;
constexpr int ShowStockLibrary = 32875 - CommandIdOffset;
constexpr int EditTrainScript = 33232 - CommandIdOffset;
constexpr int ReverseVehicle = 32882 - CommandIdOffset;
constexpr int UncoupleInFront = 32997 - CommandIdOffset;
constexpr int ShowSceneryLibrary = 33014 - CommandIdOffset;
constexpr int ClearTrainNumbers = 33384 - CommandIdOffset;
constexpr int Unit = 33391 - CommandIdOffset;
constexpr int StableTrain = 33397 - CommandIdOffset;
} // namespace ViewCommand

// The command that sets or drops a shunt move for the followed train.
constexpr int SetShuntMoveCommand = 33383 - CommandIdOffset;

// The view's context menu. Entries whose commands do not exist yet stay
// disabled; "Set Shunt Move" is a check item that the caller enables.
std::unique_ptr<wxMenu> MakeViewContextMenu();
// The main menu's "Train" menu.
std::unique_ptr<wxMenu> MakeTrainMenu();
// Enables and checks the view's commands in the menu as the view stands.
void UpdateViewCommands(wxMenu& menu, const CTrackView& view);
// Whether the command is offered now, and whether it shows checked.
void UpdateViewCommand(int id, const CTrackView& view, bool& enabled, bool& checked);
// Runs one of the view's commands, asking in boxes over `parent` where the
// command asks; false for an id that is none of them.
bool RunViewCommand(int id, CTrackView& view, wxWindow* parent);
// Lets the window (the main frame) run the view's commands of the menu and
// keep their entries enabled and checked; `view` answers the view shown,
// none while there is none.
void BindViewCommands(wxWindow& window, wxMenu& menu, std::function<CTrackView*()> view);
// The same for one command, a tool bar button's; false when the id is none
// of the view's commands.
bool BindViewCommand(wxWindow& window, int id, std::function<CTrackView*()> view);
