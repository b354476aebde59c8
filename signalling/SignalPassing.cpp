#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "script/Script.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <array>

// A train at a signal: the scripts and panels hear of it, the signal asks for
// its route, stops the train at danger and gives it the speed limits of the
// section ahead and the point it must be able to stop at.

namespace
{

constexpr int PassingScanBudget = 250;
// Farther along its link than this, a train has not reached the signal yet.
constexpr float ReachDistance = 100.0f;
constexpr float RoadReachDistance = 0.25f;
constexpr float OnSightReachDistance = 5.0f;
// Seconds a semaphore's arm stays off behind a passing train.
constexpr int SemaphorePassSeconds = 3;
// A train the cab drives is held with this state; others with a random one
// of the five after it.
constexpr int CabHoldState = 10;
constexpr int FirstHoldState = 5;
constexpr int HoldStates = 5;

bool FacesWalk(const cFeature& feature, int end)
{
    return feature.GetUpDn() == end;
}

} // namespace

bool cSignal::IsGhostOf(const LayoutView* view, const CTrain& train)
{
    return view != nullptr && view->IsGhostTrainMode() &&
           (train.GetHead()->GetFlags() & CTrain::FollowedByView) != 0;
}

int cSignal::OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view)
{
    if (train == nullptr || upDown != updn_)
        return 0;
    if (view == nullptr && document_ != nullptr)
        view = document_->GetTrackView();
    if (IsGhostOf(view, *train))
        return 0;
    if (arriving != 0)
    {
        if (script_)
        {
            BindScript(*script_);
            script_->OnTrain(train);
        }
        if (auto* trainScript = dynamic_cast<cScript*>(train->GetScript()))
        {
            trainScript->SetTrain(train);
            trainScript->OnSignal(this);
        }
        for (cPanel* panel : panels_)
            panel->OnSignalOnTrain(train, this);
        train->SetWaitSignal(this);
    }

    const float reach = train->IsRoadVehicle()          ? RoadReachDistance
                        : train->GetDriveOnSight() != 0 ? OnSightReachDistance
                                                        : ReachDistance;
    if (train->GetTrackDistance() > reach)
        return 0;
    if (train->GetAuthorisedSignal() == this)
        return 0;
    // A permission to pass another signal at danger ends here.
    train->ClearPassAuthority();
    if (IsRepeater() || IsTrafficLight())
        return 0;

    bool shuntMatch = false;
    if (const cNode* node = NodeAt(x_, y_))
    {
        for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
            shuntMatch = shuntMatch || (feature->IsType("shunt") && feature->MatchTrain(train));
    }
    if (!shuntMatch)
        train->SetShuntMode(false, false);
    train->SetStatusText("");
    if (!IsType("gate"))
        train->SetDriveOnSight(0, 0);

    const std::string route = train->GetRoute();
    // Arriving, the train learns the section; told again as it runs on
    // within reach, it learns it once a tick.
    if (train->MarkSectionLearned(*this, route) || arriving != 0)
        AddSectionTargets(route, train);
    // A clear signal ahead shows in this one's aspect: the driver learns
    // that section's speeds and stops now, in time to brake for a stop laid
    // just beyond it.
    if (!IsOn())
    {
        cSignal* next = nextSignal_[0] != 0.0f && nextSignal_[1] != 0.0f ? GetNextSignal() : nullptr;
        const CTrain* routed = next != nullptr ? next->GetRoutedTrain() : nullptr;
        const bool clearForTrain =
            next != nullptr && next != this && !next->IsOn() &&
            (!next->IsControlled() || (routed != nullptr && routed->GetHead() == train->GetHead()));
        if (clearForTrain && (train->MarkSectionLearned(*next, route) || arriving != 0))
            next->AddSectionTargets(route, train);
    }
    if (IsSemaphore() && !IsOn())
        passCountdown_ = SemaphorePassSeconds;
    if (!routeName_.empty() && routeName_ != ManualRouteName && routeName_ != route)
        CancelRoute();
    if (IsControlled() && routePoints_.empty())
        SetRoute(route, train, 0);
    if (train->GetAuthorisedSignal() != nullptr)
        return 0;

    // Stock whose cab shows the lamps of cab signals reads them itself.
    if (const cLibraryEntry* stock = train->GetLibraryEntry(); stock && !(stock->HasSignalLamp() && HasCabType()))
        train->SetStopSignalAspect(GetAspect());
    trainPassed_ = 1;
    if (nextSignal_[0] != 0.0f && nextSignal_[1] != 0.0f)
        train->SetSecondSignalPos(nextSignal_[0], nextSignal_[1]);
    else
        train->SetSecondSignalPos(stopTarget_[0], stopTarget_[1]);
    train->SetTargetPoint(0.0f, 0.0f);

    if (IsOn())
    {
        if (train->HasCabDialog())
        {
            train->Halt(CabHoldState);
            train->SetStoppedSignalPos(x_, y_);
            // Arriving, the driver is told at once, and a run ahead ends with
            // this tick: driven on regardless, the train would pass signal
            // after signal at danger, each a box, faster than anyone could
            // stop it.
            if (arriving != 0 && IsRunningAhead(view))
                view->EndRunAhead();
            return 1;
        }
        train->Halt(FirstHoldState + platform::ProgramRandom().Next() % HoldStates);
        train->SetTargetPoint(0.0f, 0.0f);
        train->SetStoppedSignalPos(x_, y_);
        return 0;
    }

    if (IsCaution())
        train->SetSignalStop(1, nextSignal_[0], nextSignal_[1]);
    else if (IsFourAspect() && IsCaution2())
    {
        // Double yellow: the train brakes for the signal after the next.
        if (const cSignal* next = GetNextSignal())
        {
            float x = 0.0f;
            float y = 0.0f;
            next->GetNextSignalPosition(x, y);
            train->SetSignalStop(1, x, y);
        }
    }
    else
        train->SetSignalStop(0, nextSignal_[0], nextSignal_[1]);
    train->SetStoppedSignalPos(stopTarget_[0], stopTarget_[1]);

    if (arriving != 0)
        RecordPassingInRegisters(*train);
    if (permissive_ != 0)
        train->SetDriveOnSight(1, 0);
    return 0;
}

void cSignal::RecordPassingInRegisters(CTrain& train)
{
    // A distant arm is no block signal: the train is still in its section.
    if (!IsDistantOnly())
        train.ReportToLeverFrame();
    if (!IsSection())
        return;
    if (leverFrame_ != nullptr)
    {
        leverFrame_->RecordTrainEntering(&train, nullptr, true);
        return;
    }
    // A signal of no box sends the train on toward the box that works the
    // signal ahead.
    cSignal* next = GetNextSignal();
    if (next != nullptr && next->GetLeverFrame() != nullptr && frameWorked_ == 0)
        next->GetLeverFrame()->RecordTrainEntering(&train, this, false);
}

void cSignal::AddSectionTargets(const std::string& /*routeName*/, CTrain* train)
{
    if (IsRepeater() || train == nullptr)
        return;
    const cNode* node = NodeAt(x_, y_);
    if (node == nullptr)
        return;
    int end = updn_ != 0 ? 1 : 0;
    int slot = 0;
    auto targetAtLink = [&](const cNode& at)
    {
        const cLink* link = at.GetLink(end, slot);
        if (link != nullptr && link->SpeedLimitMetresPerSecond() > 0.0f)
            train->AddTarget(link->SpeedLimitMetresPerSecond(), at.GetX(), at.GetY(), "");
    };
    std::array<float, 2> walk{x_, y_};
    std::array<float, 2> previous{-99.0f, -99.0f};
    for (int steps = 0; steps < PassingScanBudget && walk != previous; ++steps)
    {
        targetAtLink(*node);
        previous = walk;
        if (!node->GetFarNodePosition(walk[0], walk[1], end, slot))
            break;
        const cNode* reached = NodeAt(walk[0], walk[1]);
        if (reached == nullptr || reached->ChooseExit(train, previous[0], previous[1], end, slot) == 0)
            break;
        node = reached;
        bool sectionEnds = false;
        for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            if (!FacesWalk(*feature, end))
                continue;
            feature->OnLookAhead(walk[0], walk[1], train, end, "");
            auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
            sectionEnds =
                sectionEnds || (signal != nullptr && !signal->IsRepeater()) || feature->IsType("dos");
        }
        if (sectionEnds)
            break;
    }
    targetAtLink(*node);
}
