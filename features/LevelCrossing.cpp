/*
 * Runs the barriers of a road that crosses track, from finding the road to moving the gates.
 * Connect comes first, since it fills the link and node lists that the later steps loop over.
 * PeriodicUpdate keeps the counters in seconds, while Tick sets roadOpen_ in one of two modes,
 * turns that flag and the counters into gateAngle_, and copies the result to the gates. The page
 * edits a copy of the settings, and the saved record holds running state but none of the lists.
 */
#include "features/LevelCrossing.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/CrossingGate.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

const platform::RuntimeClass cLevelCrossing::Class("cLevelCrossing", 1,
                                                   []() -> platform::Serializable*
                                                   { return new cLevelCrossing(nullptr, 0.0f, 0.0f); });

namespace
{

constexpr float CrossingNodeRadius = 2.0f;
constexpr int EndsPerNode = 2;
constexpr int SlotsPerEnd = 4;
constexpr float DegreesPerSecond = 10.0f;
// Seconds the gates warn before the barriers fall; they fall once it is
// down to this.
constexpr std::int32_t WarningSeconds = 6;
constexpr std::int32_t FallAtWarning = 1;
// The barriers rise once the road has been open longer than this...
constexpr std::int32_t RiseAfterOpenSeconds = 10;
// ...which in automatic mode counts from here, so that they rise 3 seconds
// after the last train.
constexpr std::int32_t AutomaticOpenStart = 8;
constexpr std::int32_t OpenCounterLimit = 25;
// The kind of the reservation the crossing puts on its road links.
constexpr std::int32_t CrossingReservation = 1;

// Every comparison with NaN is false, so the clamp alone would let one through; it becomes 0 here.
// Of the rest, -5 gives 0 and 20000 gives 10000.
float HeldApproachDistance(double metres)
{
    return std::isnan(metres)
               ? 0.0f
               : static_cast<float>(std::clamp(metres, 0.0, double{cLevelCrossing::MostApproachDistance}));
}

template <typename T> void AddOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <typename T> bool Holds(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

cLevelCrossing::cLevelCrossing(cTrackDoc* document, float x, float y)
    : cFeature(document), leftModel_(cCrossingGate::LeftModel), rightModel_(cCrossingGate::RightModel)
{
    typeName_ = "LevelCrossing";
    SetPosition(x, y);
    if (document_)
        document_->AddActiveFeature(this);
}

int cLevelCrossing::Connect()
{
    cNode* node = document_ ? document_->FindNearestNode(x_, y_, CrossingNodeRadius) : nullptr;
    std::deque<cNode*> work;
    // Keeps the walk finite: a node gets in only if it has not been handled and is not waiting.
    // The current node needs its own test, because it joins gateNodes_ only at the end of its
    // round and a lane search with a small spacing can find it again.
    const auto queue = [&](cNode* next, const cNode* current)
    {
        if (next && next != current && !Holds(gateNodes_, next) &&
            std::find(work.begin(), work.end(), next) == work.end())
            work.push_back(next);
    };

    while (node)
    {
        cLink* road = nullptr;
        int roadEnd = 1;
        // End 0 is searched first and the first link that crosses track wins; roadEnd then tells
        // at which end of the node it lies.
        for (int end = 0; end < EndsPerNode && !road; ++end)
        {
            for (int slot = 0; slot < SlotsPerEnd && !road; ++slot)
            {
                cLink* link = node->GetLink(end, slot);
                if (link && !link->GetCrossingLinks().empty())
                {
                    road = link;
                    roadEnd = end;
                }
            }
        }

        // Side 1 takes the right model. A lane found on the plus side sets it, and a crossing link
        // at end 0 swaps it: a lane with end 0 gives 0, no lane with end 0 gives 1. Without a
        // crossing link it stays 0.
        int side = 0;
        if (road)
        {
            AddOnce(roadLinks_, road);
            for (cLink* track : road->GetCrossingLinks())
                AddOnce(crossingLinks_, track);
            queue(road->OtherNode(node), node);

            // Lanes of the same road lie beside this one, road spacing away.
            const double across = node->GetHeading() + std::numbers::pi / 2.0;
            // The heading counts from the y axis, so the sine gives x: at heading 0 and spacing 4
            // the two searches go to x + 4 and x - 4.
            const float dx = roadSpacing_ * static_cast<float>(std::sin(across));
            const float dy = roadSpacing_ * static_cast<float>(std::cos(across));
            if (cNode* lane =
                    document_->FindNearestNode(node->GetX() + dx, node->GetY() + dy, CrossingNodeRadius))
            {
                side = 1;
                queue(lane, node);
            }
            queue(document_->FindNearestNode(node->GetX() - dx, node->GetY() - dy, CrossingNodeRadius), node);
            if (roadEnd == 0)
                side = side ? 0 : 1;
        }

        // A node whose chain has a gate already (the crossing connected
        // twice) keeps that one.
        bool hasGate = false;
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            hasGate = hasGate || feature->IsType("gate");
        if (!hasGate)
        {
            auto* gate = new cCrossingGate(document_, node->GetX(), node->GetY(), side);
            gate->SetUpDn(road && roadEnd == 0 ? 0 : 1);
            gate->SetModel(side ? rightModel_ : leftModel_);
        }

        AddOnce(gateNodes_, node);
        node = nullptr;
        if (!work.empty())
        {
            node = work.front();
            work.pop_front();
        }
    }
    if (!stateAsRead_)
        warningCountdown_ = 0;
    return 1;
}

void cLevelCrossing::PeriodicUpdate(LayoutView*)
{
    if (stateAsRead_)
    {
        stateAsRead_ = false;
        return;
    }
    if (roadOpen_)
    {
        // The limit must stay above RiseAfterOpenSeconds, or the count could never pass it and the
        // barriers would stay down.
        if (openCounter_ < OpenCounterLimit)
            ++openCounter_;
    }
    else
    {
        openCounter_ = 0;
    }
    // From 6, five updates bring the warning to 1, where MoveBarriers lets the barriers fall, and
    // a sixth ends it.
    if (warningCountdown_ > 0)
        --warningCountdown_;
}

void cLevelCrossing::Tick(LayoutView* view, float elapsedSeconds)
{
    if (interlockWithSignals_)
        DecideInterlocked();
    else
        DecideAutomatic();
    MoveBarriers(view, elapsedSeconds);
    SetGates();
}

// A countdown still running is left alone, so a road that opens and closes again within the
// warning does not get a fresh 6 seconds.
void cLevelCrossing::CloseRoad(bool wasOpen)
{
    if (wasOpen && warningCountdown_ == 0)
        warningCountdown_ = WarningSeconds;
    roadOpen_ = 0;
}

void cLevelCrossing::DecideInterlocked()
{
    // The warning starts when a train closes a road that was open in the
    // last frame: a train standing on the crossing must not start it anew
    // each time it runs out, which would hold the barriers half way.
    const bool wasOpen = roadOpen_ != 0;
    roadOpen_ = 1;
    for (const cLink* link : crossingLinks_)
    {
        if (link->FirstOccupant(true))
            CloseRoad(wasOpen && roadOpen_);
        // A reservation closes the road without starting a warning: with the countdown at 0,
        // raised barriers begin to fall in the same tick.
        if (link->IsReserved(true))
            roadOpen_ = 0;
    }
    if (closeRequest_)
        roadOpen_ = 0;
    // The barriers never come down on a road vehicle standing on the
    // crossing.
    for (const cLink* link : roadLinks_)
    {
        if (link->FirstOccupant(true))
            roadOpen_ = 1;
    }
}

void cLevelCrossing::DecideAutomatic()
{
    bool approaching = false;
    for (cLink* link : crossingLinks_)
    {
        approaching = approaching || IsTrainApproaching(link, link->GetStartNode()) ||
                      IsTrainApproaching(link, link->GetEndNode());
    }
    if (approaching)
    {
        CloseRoad(roadOpen_ != 0);
        return;
    }
    roadOpen_ = 1;
    // PeriodicUpdate holds the count at 0 while the road is closed. The max lifts it to 8 but
    // leaves a higher count, such as 20, alone; three updates then bring 11, the first value above
    // 10.
    openCounter_ = std::max(openCounter_, AutomaticOpenStart);
}

// Walks from `node` through `link` and on along the way routes continue.
// A train whose node is the near end of its link is going away.
bool cLevelCrossing::IsTrainApproaching(cLink* link, cNode* node) const
{
    // On the crossing itself a train counts whichever way it runs, even with an approach distance
    // of 0.
    if (link->FirstOccupant(true))
        return true;
    float walked = 0.0f;
    // A link is searched when its near end lies within the distance, the crossing link's own
    // length included. With 500 and links of 200, those starting at 0, 200 and 400 are searched
    // and the walk stops at 600. The first train met decides, whatever lies beyond it.
    while (link && walked < approachDistance_)
    {
        if (const CTrain* train = link->FirstOccupant(true))
        {
            float trainX = 0.0f;
            float trainY = 0.0f;
            train->GetPosition(trainX, trainY);
            return !(node && trainX == node->GetX() && trainY == node->GetY());
        }
        walked += link->GetLength();
        node = link->OtherNode(node);
        if (!node)
            return false;
        link = node->NextLinkFrom(link);
    }
    return false;
}

void cLevelCrossing::MoveBarriers(LayoutView* view, float elapsedSeconds)
{
    // A frame of 0.1 seconds gives 1 degree, so a full swing takes 9 seconds.
    const float step = elapsedSeconds * DegreesPerSecond;
    if (roadOpen_ && openCounter_ > RiseAfterOpenSeconds)
    {
        if (gateAngle_ < BarrierUp)
        {
            gateAngle_ += step;
            if (view)
                view->Repaint();
        }
        // An overshoot such as 90.4 is cut to exactly 90, because SetGates compares the angle for
        // equality.
        if (gateAngle_ >= BarrierUp)
            gateAngle_ = BarrierUp;
        if (interlockWithSignals_)
            ReserveRoad();
        return;
    }

    if (gateAngle_ > BarrierDown && warningCountdown_ <= FallAtWarning)
    {
        gateAngle_ -= step;
        if (view)
            view->Repaint();
        if (interlockWithSignals_)
            ReserveRoad();
    }
    if (gateAngle_ <= BarrierDown)
    {
        gateAngle_ = BarrierDown;
        // roadReserved_ makes this happen once per closing. A close request lasts until the
        // barriers are down; after that only trains and reservations on the track hold the road
        // closed.
        if (roadReserved_ && interlockWithSignals_)
        {
            for (cLink* link : roadLinks_)
                link->ClearReservation();
            closeRequest_ = 0;
            roadReserved_ = 0;
        }
    }
}

void cLevelCrossing::ReserveRoad()
{
    for (cLink* link : roadLinks_)
        link->Reserve(x_, y_, CrossingReservation);
    roadReserved_ = 1;
}

void cLevelCrossing::SetGates()
{
    const bool up = roadOpen_ && gateAngle_ == BarrierUp;
    for (const cNode* node : gateNodes_)
    {
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            auto* gate = dynamic_cast<cCrossingGate*>(feature);
            if (!gate || !feature->IsType("gate"))
                continue;
            gate->SetOpeningAngle(static_cast<int>(gateAngle_));
            // While the warning runs, the gate shows caution and its on state keeps the last value
            // set. Afterwards it is off only when the road is open and the barriers stand fully
            // up.
            if (warningCountdown_ != 0)
            {
                gate->SetCaution(true);
                continue;
            }
            gate->SetCaution(false);
            gate->SetOn(!up);
        }
    }
}

void cLevelCrossing::RequestClose(std::int32_t value)
{
    if (value == 0)
        return;
    for (const cLink* link : roadLinks_)
    {
        if (link->FirstOccupant(true))
            return;
    }
    closeRequest_ = value;
}

LevelCrossingPage& cLevelCrossing::AddPage()
{
    // Replaces a page that is still open; the reference returned is good only until the page is
    // closed or replaced.
    openPage_ = std::make_unique<LevelCrossingPage>();
    openPage_->leftModel = leftModel_;
    openPage_->rightModel = rightModel_;
    openPage_->interlockWithSignals = interlockWithSignals_ != 0;
    openPage_->approachDistance = approachDistance_;
    openPage_->trackSpacing = trackSpacing_;
    openPage_->roadSpacing = roadSpacing_;
    return *openPage_;
}

bool cLevelCrossing::ClosePage(bool ok)
{
    if (!openPage_)
        return false;
    if (ok)
    {
        leftModel_ = openPage_->leftModel;
        rightModel_ = openPage_->rightModel;
        interlockWithSignals_ = openPage_->interlockWithSignals ? 1 : 0;
        approachDistance_ = HeldApproachDistance(openPage_->approachDistance);
        trackSpacing_ = static_cast<float>(openPage_->trackSpacing);
        roadSpacing_ = static_cast<float>(openPage_->roadSpacing);
        ApplyGateModels();
    }
    // Read before the reset destroys the page, and answered even when the page was cancelled.
    const bool remove = openPage_->remove;
    openPage_.reset();
    return remove;
}

void cLevelCrossing::ApplyGateModels()
{
    for (const cNode* node : gateNodes_)
    {
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            if (auto* gate = dynamic_cast<cCrossingGate*>(feature))
                gate->SetModel(gate->IsRightSide() ? rightModel_ : leftModel_);
        }
    }
}

void cLevelCrossing::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << gateAngle_ << x_ << y_ << leftModel_ << rightModel_ << interlockWithSignals_
                << approachDistance_ << roadOpen_ << closeRequest_ << warningCountdown_ << openCounter_
                << trackSpacing_ << roadSpacing_;
        return;
    }
    archive >> gateAngle_ >> x_ >> y_;
    stateAsRead_ = true;
    // Older records lack these fields, so the values set at construction stay in force.
    if (LayoutFileVersion >= LayoutVersion::LevelCrossingModels)
    {
        archive >> leftModel_ >> rightModel_ >> interlockWithSignals_ >> approachDistance_ >> roadOpen_ >>
            closeRequest_ >> warningCountdown_ >> openCounter_;
        approachDistance_ = HeldApproachDistance(approachDistance_);
    }
    if (LayoutFileVersion >= LayoutVersion::LevelCrossingSpacing)
        archive >> trackSpacing_ >> roadSpacing_;
}

// The body record holds the angle as well; this second copy must still be read to keep the archive
// in step.
void cLevelCrossing::SerializeLinks(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
        archive << gateAngle_;
    else
        archive >> gateAngle_;
}
