#include "render/TrackView.h"

#include "app/Cell.h"
#include "app/StatusPanes.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "library/CompositionText.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "render/LibraryWindow.h"
#include "render/LinkDrawing.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "trains/Train.h"

#include <memory>

namespace
{

// A model standing on a node turned the node's first feature's way round.
constexpr float PlacementHalfTurn = 3.141f;

} // namespace

void CTrackView::SetLibraryWindow(LibraryKind kind, LibraryWindow* window)
{
    (kind == LibraryKind::Stock ? stockLibraryWindow_ : sceneryLibraryWindow_) = window;
}

LibraryWindow* CTrackView::GetLibraryWindow(LibraryKind kind) const
{
    return kind == LibraryKind::Stock ? stockLibraryWindow_ : sceneryLibraryWindow_;
}

void CTrackView::PlaceStockFromLibrary(int)
{
    if (stockLibraryWindow_ == nullptr || document_ == nullptr)
        return;
    // Names from the library are only looked up in the index.
    cLibraryEntry* entry = StockIndex.FindModel(stockLibraryWindow_->GetChosenModel());
    if (entry == nullptr)
        return;
    if (!entry->IsLoaded())
        entry->LoadModelFile(false);
    if (entry->GetComposition().empty())
    {
        PlaceVehicle(*entry, 0, false, false);
        return;
    }
    const std::uint16_t unitId = document_->NextTrainId();
    for (const CompositionPiece& piece : ReadComposition(entry->GetComposition()))
    {
        if (cLibraryEntry* vehicle = StockIndex.FindModel(piece.name))
            PlaceVehicle(*vehicle, unitId, piece.reversed, piece.joined);
    }
}

void CTrackView::PlaceVehicle(cLibraryEntry& entry, std::uint16_t unitId, bool reversed, bool joined)
{
    if (document_ == nullptr)
        return;
    const float x = lastClicked_[0], y = lastClicked_[1];
    auto vehicle = std::make_unique<CTrain>(document_, entry.GetName(), x, y, 0.0f);
    if (vehicle->GetNumber().empty())
        vehicle->AssignNumberFromStock(document_, &entry);
    if (unitId != 0)
        vehicle->SetUnitId(unitId);
    vehicle->SetMaxSpeed(entry.GetMaxSpeed());
    if (reversed)
        vehicle->ReverseVehicles();
    if (vehicle->GetMaxSpeed() == 0.0f)
        vehicle->SetRoute("~");

    float along = 0.0f, length = 0.0f;
    cLink* link = document_->FindLinkNearPoint(x, y, along, length);
    if (link == nullptr)
    {
        // The drop went beside the track: say so, or the person sees nothing.
        platform::CurrentHost().Beep();
        platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::MessageId),
                                              "Drop the stock onto a track");
        return;
    }

    CTrain* placed = nullptr;
    if (CTrain* occupant = link->FirstOccupant(false))
    {
        // Coupled to the tail of the train there, which stays as followed
        // or not as it was.
        CTrain* tail = occupant;
        while (tail->GetNextVehicle() != nullptr)
            tail = tail->GetNextVehicle();
        placed = vehicle.release();
        tail->SetNextVehicle(placed);
        placed->SetPrevVehicle(tail);
        if (joined)
        {
            tail->SetAttachedToNext(true);
            placed->SetAttachedToPrevious(true);
        }
        tail->PlaceVehicles(this, 0.0f, false);
        occupant->UpdateConsistTotals();
        occupant->GetHead()->UpdateEditReadouts(nullptr);
    }
    else
    {
        // The vehicle stands at the point, facing from the far half of the
        // link toward the near one.
        cNode* first = link->GetStartNode();
        cNode* other = link->OtherNode(first);
        if (first == nullptr || other == nullptr)
            return;
        cNode* reference = along < length / 2.0f ? other : first;
        const cNode* toward = reference == first ? other : first;
        const float distance = reference == first ? along : length - along;
        int end = 0, slot = 0;
        reference->FindConnectionTo(toward->GetX(), toward->GetY(), end, slot);
        vehicle->SetStartPlacement(reference->GetX(), reference->GetY(), end, slot, distance);
        placed = document_->AddTrain(std::move(vehicle));
        placed->RebuildPathHistory();
        placed->PlaceVehicles(this, 0.0f, false);
        // The train occupies the link it stands on.
        placed->ReattachLink();
        if (placed->GetMaxSpeed() != 0.0f)
        {
            if (followedTrain_ != nullptr)
                followedTrain_->MarkFollowedFlag(false);
            SetFollowedTrain(placed);
            placed->MarkFollowedFlag(true);
            placed->Halt(0, false);
        }
    }
    placed->SetStateCode(CadetMode ? 0 : -1);
    placed->RegisterOnTrack(true);
    // Road vehicles are not listed in the train roster.
    if (placed->IsRoadVehicle())
        placed->HideFromRoster();
    document_->SetModifiedFlag();
    // A missed drop before this one said where to drop: it is done now.
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::MessageId), "");
}

void CTrackView::PlaceSceneryAtCursor()
{
    // Back from the library window, the keys work the view again, whether
    // anything was placed or not.
    if (window_ != nullptr)
        window_->TakeKeyboardFocus();
    if (sceneryLibraryWindow_ == nullptr || document_ == nullptr || document_->GetSceneryTypeTable() == nullptr)
        return;
    // A name the index does not know (a folder's, or none yet) places
    // nothing, so that no type without a model enters the layout.
    const std::string name = sceneryLibraryWindow_->GetChosenModel();
    cLibraryEntry* model = SceneryIndex.FindModel(name);
    if (model == nullptr)
        return;
    if (!model->IsLoaded())
        model->LoadModelFile(false);
    const auto type = static_cast<std::uint16_t>(document_->GetSceneryTypeTable()->FindOrAdd(name));
    auto item = std::make_unique<cSceneryItem>(document_, type);
    const float x = lastClicked_[0], y = lastClicked_[1];
    // Components and linear models hang on the link under the cursor.
    if (model->isLinear != 0 || item->IsComponentModel(document_->GetSceneryTypeTable()))
    {
        cLink* link = document_->FindLinkAt(x, y);
        if (link == nullptr)
        {
            platform::CurrentHost().Beep();
            return;
        }
        link->AttachScenery(item.release());
        RebuildLink(link);
    }
    else
    {
        float itemX = x, itemY = y, angle = 0.0f;
        if (const cNode* node = document_->FindNearestNode(x, y, 2.0f))
        {
            itemX = node->GetX();
            itemY = node->GetY();
            angle = static_cast<float>(node->GetHeading());
            // A node without features gets no turn.
            if (const cFeature* feature = node->GetFirstFeature(); feature != nullptr && feature->GetUpDn() != 0)
                angle += PlacementHalfTurn;
        }
        item->SetPosition(itemX, itemY, 0.0f);
        item->SetAngle(angle);
        item->UpdateHeight();
        cCell* cell = document_->GetCell(itemX, itemY, true);
        if (cell == nullptr)
            return;
        cell->AddScenery(std::move(item));
        if (model->isTree != 0)
            document_->InvalidateTreeBlock(itemX, itemY);
    }
    document_->SetModifiedFlag();
}
