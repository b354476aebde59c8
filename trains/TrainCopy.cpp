#include "trains/Train.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "platform/core/Archive.h"

std::unique_ptr<CTrain> CTrain::CopyConsist()
{
    // A vehicle's stored record is its whole state, and storing the head
    // stores the consist behind it.
    platform::Archive out = platform::Archive::StoreToMemory();
    GetHead()->Serialize(out);

    auto copy = std::make_unique<CTrain>();
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    // The record was written in the current form, whatever file was read last.
    const std::int16_t readVersion = LayoutFileVersion;
    LayoutFileVersion = CurrentLayoutFileVersion;
    try
    {
        copy->Serialize(in);
    }
    catch (...)
    {
        LayoutFileVersion = readVersion;
        throw;
    }
    LayoutFileVersion = readVersion;

    copy->SetDocument(document_);
    for (CTrain* vehicle = copy.get(); vehicle; vehicle = vehicle->next_)
    {
        vehicle->SetFlag(FollowedByView, false);
        vehicle->occupiedLink_ = nullptr;
    }
    return copy;
}
