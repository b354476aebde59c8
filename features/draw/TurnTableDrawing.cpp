#include "features/TurnTable.h"

#include "features/draw/TableDeck.h"
#include "library/LibraryIndex.h"
#include "network/Node.h"

void cTurnTable::Render(LayoutView* view, xDirectX* device, cNode* node)
{
    // The deck is looked up each time: the scenery index may be rebuilt
    // under a layout.
    cLibraryEntry* deck = node && device ? SceneryIndex.FindModel(DefaultDeckModel) : nullptr;
    if (deck)
        DrawTableDeck(*deck, view, *device, *node, node->GetHeading() + angle_);
}
