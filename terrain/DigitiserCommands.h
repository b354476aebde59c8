#pragma once

#include "app/CommandState.h"

class Digitiser;

// The digitiser window's commands: its menu, its tool bar (in the bar's
// order, separators between the groups) and its context menu.
namespace DigitiserCommand
{
constexpr int OpenMap = 33048;
constexpr int TrackMenu = 33049;
constexpr int ContourMenu = 33050;
constexpr int SetMapCoordinates = 33052;
constexpr int Commit = 33057;
constexpr int SaveSession = 33071;
constexpr int LoadSession = 33072;
constexpr int Goto = 33104;

constexpr int ZoomIn = 33058;
constexpr int ZoomOut = 33059;
constexpr int MapDatum = 33063;
constexpr int SetElevation = 33060;
constexpr int Contour = 33061;
constexpr int Coastline = 33297;
constexpr int Track = 33062;
constexpr int DoubleTrack = 33064;
constexpr int CommitButton = 33065;
constexpr int RemoveLastPoint = 33067;
constexpr int TextTool = 33068;
constexpr int TrackLayingOptions = 33069;
constexpr int ShowTrack = 33073;
constexpr int ShowTerrainPoints = 33074;
constexpr int ShowViewCentre = 33076;
constexpr int FollowView = 32805;
constexpr int GeoPoints = 33345;
constexpr int ElevationArea = 33346;
constexpr int TreeArea = 33403;
} // namespace DigitiserCommand

// How a command's button or menu entry shows as the digitiser stands;
// `trackOptionsOpen` tells whether the view's track-laying options window is
// open.
CommandState DigitiserCommandState(const Digitiser& digitiser, int command, bool trackOptionsOpen);
