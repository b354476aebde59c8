/*
 * Turns to-do markers into screen labels: each marker is stood on the terrain, projected to two
 * screen points and handed to the view as a labelled box.
 */
#include "app/TrackDoc.h"
#include "render/D3DLabelList.h"
#include "render/TrackView.h"
#include "ui/ToDo.h"

#include <cstdint>
#include <memory>

namespace
{

// The post from the ground up to the marker's box.
constexpr float PostHeight = 6.0f;
constexpr std::uint32_t DoneColour = 0x8000C800;
constexpr std::uint32_t OpenColour = 0x80C80000;

} // namespace

void cToDo::Draw(cTrackDoc& document, CTrackView& view) const
{
    float z = 0.0f;
    // Without a terrain height the marker stands at 0, whatever the failed call left in z.
    if (!document.GetTerrainHeight(x_, y_, z))
        z = 0.0f;
    int groundX = 0, groundY = 0, topX = 0, topY = 0;
    // Both ends of the post must project, or no label is added.
    if (!view.WorldToScreen(x_, y_, z, groundX, groundY) ||
        !view.WorldToScreen(x_, y_, z + PostHeight, topX, topY))
        return;
    auto label = std::make_unique<cD3DLabel>();
    label->kind = cD3DLabel::LabelledBox;
    label->x1 = groundX;
    label->y1 = groundY;
    label->x2 = topX;
    label->y2 = topY;
    label->text = text_;
    label->colour = value_ != 0 ? DoneColour : OpenColour;
    view.AddLabel(std::move(label));
}

void cTrackDoc::DrawToDoMarkers(CTrackView& view)
{
    for (const std::unique_ptr<cToDo>& marker : toDoList_)
        marker->Draw(*this, view);
}
