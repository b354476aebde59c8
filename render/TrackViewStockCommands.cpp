/*
 * Runs the commands for trains on the track and for the stock and scenery libraries. Cloning and
 * ignoring the gradient take the train on the clicked node first and fall back to followedTrain_,
 * while reversing and recompiling use followedTrain_ alone. Recompiling and reloading stop the
 * worker before they let go of models, and rebuilding an index dismisses its library window first.
 */
#include "render/TrackView.h"

#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "render/LibraryWindow.h"
#include "trains/Train.h"

void CTrackView::CloneTrain()
{
    if (document_ == nullptr)
        return;
    CTrain* train = GetTrainOnClickedNode();
    if (train == nullptr)
        train = followedTrain_;
    if (train == nullptr)
        return;
    CTrain* copy = document_->AddTrain(train->CopyConsist());
    copy->Halt(CTrain::StateWaiting);
    Redraw();
}

bool CTrackView::CanCloneTrain() const
{
    return (selectedLink_ != nullptr && selectedLink_->FirstOccupant(false) != nullptr) || followedTrain_ != nullptr;
}

void CTrackView::ReverseFollowedTrain()
{
    if (followedTrain_ != nullptr)
        followedTrain_->RequestReverse();
}

bool CTrackView::CanIgnoreGradient() const
{
    return GetTrainOnClickedNode() != nullptr || followedTrain_ != nullptr;
}

void CTrackView::IgnoreGradient()
{
    CTrain* train = GetTrainOnClickedNode();
    if (train == nullptr)
        train = followedTrain_;
    if (train == nullptr)
        return;
    // Starting from the head covers the whole train, whichever of its vehicles was found at the
    // node.
    for (CTrain* vehicle = train->GetHead(); vehicle; vehicle = vehicle->GetNextVehicle())
        vehicle->SetGradient(0);
}

void CTrackView::RecompileCurrentTrain()
{
    if (followedTrain_ == nullptr)
        return;
    // The worker may be filling the drawings about to be let go.
    StopWorker();
    for (CTrain* vehicle = followedTrain_->GetHead(); vehicle; vehicle = vehicle->GetNextVehicle())
    {
        cLibraryEntry* entry = vehicle->GetLibraryEntry();
        if (entry == nullptr)
            continue;
        entry->DiscardCompiledModel();
        // A model read already is read again from its file when next used.
        if (entry->IsLoaded())
            entry->Unload();
    }
    Redraw();
}

void CTrackView::ReloadDefinitions()
{
    // The worker has to stop before the unloading, as it may still be filling drawings that belong
    // to the entries.
    StopWorker();
    StockIndex.UnloadAll();
    StockIndex.ReleaseObjects();
    if (document_ != nullptr)
        document_->ReloadTrainDefinitions();
    platform::CurrentHost().Beep();
}

void CTrackView::DismissLibraryWindow(LibraryKind kind)
{
    LibraryWindow* window = GetLibraryWindow(kind);
    if (window == nullptr)
        return;
    // The view forgets the window before Dismiss runs, so it is not left holding a dismissed one;
    // the local pointer is what reaches it afterwards.
    SetLibraryWindow(kind, nullptr);
    window->Dismiss();
}

void CTrackView::RebuildStockIndex()
{
    DismissLibraryWindow(LibraryKind::Stock);
    RebuildLibraryIndex(LibraryKind::Stock);
    // This has to follow the rebuild, or the trains would take their definitions from the old
    // index.
    if (document_ != nullptr)
        document_->ReloadTrainDefinitions();
    platform::CurrentHost().Beep();
    AppendLog("");
}

void CTrackView::RebuildSceneryIndex()
{
    DismissLibraryWindow(LibraryKind::Scenery);
    RebuildLibraryIndex(LibraryKind::Scenery);
    // The items look their models up again in the new index.
    if (document_ != nullptr)
        document_->DropSceneryModels();
    platform::CurrentHost().Beep();
    AppendLog("W");
}
