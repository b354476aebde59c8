#pragma once

class CTrackView;

// The commands that choose the view's mouse tool, and the check marks their
// menu items show.
namespace ToolCommands
{

// "Lay Track ": on, or off again when it is the tool already.
void LayTrack(CTrackView& view);
bool IsLayTrackChecked(const CTrackView& view);
// "Edit Track": on, or off again when it is the tool already.
void EditTrack(CTrackView& view);
bool IsEditTrackChecked(const CTrackView& view);
// "Build Track": every tool off.
void BuildTrack(CTrackView& view);
bool IsBuildTrackChecked(const CTrackView& view);
// "Select Area": a new rectangle, also while one is being drawn.
void SelectArea(CTrackView& view);
// "Track Aids": the nodes show their handles and Edit Track can take them.
void TrackAids(CTrackView& view);
bool IsTrackAidsChecked(const CTrackView& view);

// "Create Fence", "Scenery Eraser", "Terrain Mode", "Terrain Eraser": on,
// or off again when it is the tool already.
void CreateFence(CTrackView& view);
void SceneryEraser(CTrackView& view);
void TerrainMode(CTrackView& view);
void TerrainEraser(CTrackView& view);
// Whether the view's tool is that one, for the commands' check marks.
bool IsToolChecked(const CTrackView& view, int tool);
// "Paint Terrain Texture": off when painting, else a texture is chosen from
// the textures folder and painting starts; nothing changes when none is.
void PaintTerrainTexture(CTrackView& view);
// "Set Terrain Height": toggled; once on, the height is asked for.
void SetTerrainHeight(CTrackView& view);
// The spray gun window's values were taken: spraying starts with them, or,
// when they tick no tree kind, the person is told and the brush and tool in
// use stay. Whether spraying started.
bool StartSpraying(CTrackView& view);

} // namespace ToolCommands
