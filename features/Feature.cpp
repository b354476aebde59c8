/*
 * Supplies the default behaviour that the kinds of feature build on: most event handlers here do
 * nothing, while the shared arrival effects, position, chain handling and naming are real. Each
 * feature owns its successors, so destroying one frees the chain behind it. Naming after a place
 * takes two steps: reading a record sets a waiting flag, and TakeAwaitedPlaceName looks the name
 * up later.
 */
#include "features/Feature.h"

#include "app/TrackDoc.h"
#include "common/DeleteChain.h"
#include "features/ReplaceWord.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

const platform::RuntimeClass cFeature::Class("cFeature", 1,
                                             []() -> platform::Serializable* { return new cFeature; });

namespace
{
// The door time every arrival gives the train.
constexpr float ArrivalDoorTime = 3.0f;
// Lowering waits this long; raising happens at once, by hand.
constexpr float LowerPantographDelay = 5.0f;
} // namespace

cFeature::cFeature(cTrackDoc* document) : document_(document) {}

cFeature::~cFeature()
{
    // Done while the object still exists, so the document is not left holding a pointer to a
    // destroyed feature.
    if (document_)
        document_->RemoveActiveFeature(this);
    DeleteChain(next_, &cFeature::next_);
}

void cFeature::Serialize(platform::Archive&) {}

int cFeature::Connect()
{
    return 1;
}

void cFeature::WriteTypeName(platform::Archive& archive)
{
    archive << typeName_;
}

void cFeature::AppendListLine(std::string&) {}

void cFeature::ReleaseCache() {}

void cFeature::ApplyCommonEffects(CTrain* train)
{
    if (lowerPantograph_)
        train->SetPantographs(0, LowerPantographDelay, 0);
    if (raisePantograph_)
        train->SetPantographs(0, 0.0f, 1);
    // Always, so that a feature with neither door set closes them.
    train->SetDoors(doorLeft_, doorRight_, ArrivalDoorTime);
    train->SetEngineOff(engineOff_);
}

int cFeature::OnTrain(CTrain*, int, int, LayoutView*)
{
    return 0;
}

void cFeature::SerializeBody(platform::Archive&, cTrackDoc*) {}

void cFeature::SerializeLinks(platform::Archive&, cTrackDoc*) {}

void cFeature::Relink() {}

void cFeature::ForgetTrain(CTrain*) {}

void cFeature::OnLookAhead(float, float, CTrain*, int, const std::string&) {}

void cFeature::PeriodicUpdate(LayoutView*) {}

void cFeature::MoveTo(float x, float y)
{
    // The fields are set directly and not through SetPosition, so a kind that overrides one of the
    // two does not change the other.
    x_ = x;
    y_ = y;
}

void cFeature::Tick(LayoutView*, float) {}

void cFeature::TransformChain(const LayoutTransform& transform)
{
    // Transform is virtual, so each feature in the chain applies its own kind's version.
    for (cFeature* feature = this; feature; feature = feature->next_)
        feature->Transform(transform);
}

void cFeature::Transform(const LayoutTransform&) {}

int cFeature::GetSignalValue()
{
    return 0;
}

void cFeature::GetPosition(float& x, float& y) const
{
    x = x_;
    y = y_;
}

void cFeature::SetPosition(float x, float y)
{
    x_ = x;
    y_ = y;
}

void cFeature::AwaitPlaceNameIfUnnamed(const cTrackDoc* document)
{
    awaitsPlaceName_ = label_.empty() && document != nullptr;
}

void cFeature::TakeAwaitedPlaceName(cTrackDoc& document)
{
    if (!awaitsPlaceName_)
        return;
    // Cleared before the lookup, so a feature asks at most once per record, even if no name is
    // found.
    awaitsPlaceName_ = false;
    // A label given since the record was read is kept.
    if (label_.empty())
        label_ = document.GetLabelNear(x_, y_);
}

void cFeature::BuildGeometry(FeatureDrawer&, int, cNode*) {}

bool cFeature::IsType(const std::string& name)
{
    return platform::EqualsNoCase(typeName_, name);
}

void cFeature::RemoveFromChain(cFeature* feature)
{
    // The comparison starts with the successor of this feature, so the head itself is never
    // matched.
    for (cFeature* previous = this; previous->next_; previous = previous->next_)
    {
        if (previous->next_ == feature)
        {
            previous->next_ = feature->next_;
            // Without this, deleting the removed feature would also free the rest of the chain it
            // was taken from.
            feature->next_ = nullptr;
            return;
        }
    }
}

void cFeature::UnregisterFromDocument()
{
    if (!document_)
        return;
    // document_ stays set, so the destructor will make this call again.
    document_->RemoveActiveFeature(this);
    document_->SetModifiedFlag();
}

void cFeature::RenameRoute(const std::string& from, const std::string& to)
{
    ReplaceWord(routeList_, from, to);
}

void cFeature::SetDoors(int left, int right)
{
    doorLeft_ = left;
    doorRight_ = right;
}

void cFeature::SetPantographChange(int lower, int raise)
{
    lowerPantograph_ = lower;
    raisePantograph_ = raise;
}
