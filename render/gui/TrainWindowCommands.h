#pragma once

#include "render/gui/ViewContextMenu.h"

class CTrain;
class CTrackView;
class wxWindow;

// The view's commands that open the train windows and the small train
// dialogs; their entries stand in the view's command table.
namespace TrainWindowCommand
{
constexpr int EditTrain = 32788 - CommandIdOffset;
constexpr int SetTime = 32890 - CommandIdOffset;
constexpr int EditTimetable = 32891 - CommandIdOffset;
constexpr int RenameRoute = 32932 - CommandIdOffset;
constexpr int ShowTrainRoster = 32990 - CommandIdOffset;
constexpr int EditDiagram = 33036 - CommandIdOffset;
constexpr int RunTrainToDistance = 33209 - CommandIdOffset;
constexpr int TraceWindow = 33233 - CommandIdOffset;
constexpr int GlobalStockChange = 33250 - CommandIdOffset;
constexpr int GlobalSceneryChange = 33265 - CommandIdOffset;
constexpr int FastForward = 33430 - CommandIdOffset;
} // namespace TrainWindowCommand

namespace TrainWindowCommands
{

void EditTrain(CTrackView& view, wxWindow* parent);
void EditTimetable(CTrackView& view, wxWindow* parent);
void SetTime(CTrackView& view, wxWindow* parent);
void RenameRoute(CTrackView& view, wxWindow* parent);
void GlobalStockChange(CTrackView& view, wxWindow* parent);
void GlobalSceneryChange(CTrackView& view, wxWindow* parent);
void RunTrainToDistance(CTrackView& view, wxWindow* parent);
void EditDiagram(CTrackView& view, wxWindow* parent);
void ShowTrainRoster(CTrackView& view, wxWindow* parent);

// The train the train commands act on: the one on the clicked node, else
// the one at the click or followed.
CTrain* TrainForCommand(const CTrackView& view);

} // namespace TrainWindowCommands
