/*
 * Draws a deck model at a node's place, for turntables and roundhouses alike; both pass the node's
 * heading plus the table's angle.
 */
#include "features/draw/TableDeck.h"

#include "app/LayoutView.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "render/CachedModel.h"
#include "render/RenderObject.h"

#include <array>

void DrawTableDeck(cLibraryEntry& model, LayoutView* view, xDirectX& device, const cNode& node,
                   double rotation)
{
    xCachedModelMaker maker(device);
    // The cast gives null for an object of another kind as well as for none, and then nothing is
    // drawn.
    auto* drawing = dynamic_cast<xCachedModel*>(model.GetObject(maker));
    if (!drawing)
        return;
    const std::array<float, 3> origin = view ? view->GetRenderOrigin() : std::array<float, 3>{};
    drawing->GetRoot()
        .SetPosition(node.GetX() - origin[0], node.GetHeight() - origin[1], node.GetY() - origin[2])
        ->SetRotation(0.0, rotation, 0.0);
    drawing->GetRoot().Render(-1, nullptr, nullptr, false, 0.0f);
}
