/*
 * Works out what to tell the driver of a vehicle and what to enter in the drive report, then draws
 * the result as a panel. Each GiveDrivingAdvice call compares speed with the permitted speed and
 * the train's targets, then checks for a stop, wheel slip, the AWS timer and movement without
 * permission. Flags kept in the vehicle's draw state, and one shared by all trains, stop a lasting
 * condition from adding its row on every call. Small deductions for overspeed and slipping do
 * repeat with each call.
 */
#include "render/DrivingAdvice.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/XmlEscape.h"
#include "features/Feature.h"
#include "features/Reverse.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "render/Device.h"
#include "render/DriveReport.h"
#include "trains/CabDisplay.h"
#include "trains/Train.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{

constexpr int WheelSlip = 6;
constexpr int AwsTimer = 22;
constexpr float OverspeedReportStep = 0.25f;
constexpr float RestrictionWarningDistance = 1000.0f;
constexpr float StopScoringDistance = 100.0f;
constexpr float MaxStopScore = 10.0f;
constexpr std::uint32_t MessageColour = 0xFFFFFFFF;

bool movementReported = false;

// The lowest of the vehicle's maximum, its own limit and the limits of the links under it and the
// vehicles after it, so a restriction holds until the last of them has left it. A limit of zero or
// less counts as none: a maximum of 40, an own limit of 30 and links of 0 and 25 give 25.
float PermittedSpeed(const CTrain& vehicle)
{
    float permitted = vehicle.GetMaxSpeed();
    const float limit = vehicle.GetSpeedLimit();
    if (limit > 0.0f && limit < permitted)
        permitted = limit;
    for (const CTrain* each = &vehicle; each != nullptr; each = each->GetNextVehicle())
    {
        if (const cLink* link = each->GetOccupiedLink())
        {
            const float linkLimit = link->SpeedLimitMetresPerSecond();
            if (linkLimit > 0.0f && linkLimit < permitted)
                permitted = linkLimit;
        }
    }
    return permitted;
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A stop target named for a reverser, divider or combiner: the feature of
// that kind at the target does its work on the train.
void WorkFeatureAtTarget(CTrain& vehicle, cTrackDoc& document, LayoutView* view,
                         const CTrain::SpeedTarget& target, const std::string& name)
{
    // The target carries only a position, so its node is looked up within 2 units; with no node
    // there, no feature is worked.
    cNode* node = document.FindNearestNode(target.x, target.y, 2.0f);
    if (node == nullptr)
        return;
    for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        // The name arrives in lower case. A reverser is recognised by its class, the other kinds
        // by their type name put in lower case as well.
        if (name == "reverse" && dynamic_cast<cReverse*>(feature) != nullptr)
        {
            // Turned round by the train's own next update, not in the
            // middle of drawing it.
            vehicle.GetHead()->RequestReverse();
        }
        else if (LowerCase(feature->GetTypeName()) == name)
        {
            feature->ApplyCommonEffects(&vehicle);
            feature->OnTrain(&vehicle, 1, vehicle.GetUpDown(), view);
        }
    }
}

} // namespace

void ResetMovementReport()
{
    movementReported = false;
}

DrivingAdvicePanel GiveDrivingAdvice(CTrain& vehicle, cTrackDoc& document, LayoutView* view,
                                     DriveReport& report)
{
    DrivingAdvicePanel panel;
    DrivingAdviceMemory& state = vehicle.GetDrawState().advice;
    const bool metric = document.IsMetric() != 0;
    const char* const unit = metric ? "kph" : "mph";
    const float speed = vehicle.GetSpeed();
    const float permitted = PermittedSpeed(vehicle);
    // Names from the layout become HTML in the report.
    const std::string prefix =
        "<tr><td>" + EscapeXml(document.GetClockText()) + "</td><td>" + EscapeXml(vehicle.GetLocation());
    // Targets and the state code are read from the head, while speed and the centre from which
    // distances are measured belong to the vehicle passed in.
    const CTrain& head = *vehicle.GetHead();
    float cx = 0, cy = 0, cz = 0;
    vehicle.GetCentre(cx, cy, cz);

    bool foundRestriction = false;
    if (permitted < speed)
    {
        panel.fill = DrivingAdvicePanel::Warning;
        panel.messages.push_back(
            platform::Format("Overspeed!  Max speed: %.0lf %s", DisplaySpeed(permitted, metric), unit));
        // A small deduction on every call while overspeeding: 25 against a permitted 20 costs 0.05
        // each time. The empty row keeps it out of the table.
        report.Add("", (permitted - speed) / 100.0f, 0.0f);
        // A new row needs a speed more than 0.25 above the last one reported. After a row at 20.1
        // the next comes above 20.35, so a steady overspeed fills no table. Dropping back to the
        // permitted speed resets the mark to 0, and the next overspeed is reported at once.
        if (speed > state.reportedOverspeed + OverspeedReportStep)
        {
            report.Add(prefix + "</td><td><font color='red'>" +
                           platform::Format("Overspeed!  Speed: %.0lf %s / Max %.0lf %s",
                                            DisplaySpeed(speed, metric), unit,
                                            DisplaySpeed(permitted, metric), unit) +
                           "</font></td></tr>",
                       0.0f, 0.0f);
            state.reportedOverspeed = speed;
        }
    }
    else
    {
        state.reportedOverspeed = 0.0f;
        const CTrain::SpeedTarget* nearest = nullptr;
        // Also the search range: a target farther away than this is never chosen.
        float nearestDistance = 9999.0f;
        for (int i = 1; i < CTrain::SpeedTargetCount; ++i)
        {
            const CTrain::SpeedTarget& target = head.GetSpeedTarget(i);
            const float distance = std::hypot(target.x - cx, target.y - cy);
            if (target.speed >= 0.0f && target.speed < permitted && distance < nearestDistance)
            {
                nearest = &target;
                nearestDistance = distance;
            }
        }
        // Set by any lower target in range, even one too far away or not slow enough to warn of;
        // the stop handling below relies on it.
        foundRestriction = nearest != nullptr;
        if (nearest != nullptr && nearestDistance < RestrictionWarningDistance && nearest->speed < speed)
        {
            panel.fill = DrivingAdvicePanel::Warning;
            panel.messages.push_back(
                nearest->name.empty()
                    ? platform::Format("Speed %.0lf in %.1lf metres", DisplaySpeed(nearest->speed, metric),
                                       double(nearestDistance))
                    : platform::Format("%s in %.1lf metres", nearest->name.c_str(), double(nearestDistance)));
        }
    }

    // Any movement, forwards or back, disarms "Right away!" and lets the next stand be scored.
    if (speed != 0.0f)
    {
        state.rightAwayArmed = false;
        state.standingStopReported = false;
    }
    else if (!state.standingStopReported)
    {
        for (int i = 1; i < CTrain::SpeedTargetCount; ++i)
        {
            // A copy, so the position and name used below stay as they were while the feature is
            // worked and the target cleared.
            const CTrain::SpeedTarget target = head.GetSpeedTarget(i);
            const float distance = std::hypot(target.x - cx, target.y - cy);
            if (target.speed < 0.0f || distance >= StopScoringDistance)
                continue;
            // Full marks within 2.5 metres, then falling with distance: 5 metres scores 5 and 50
            // metres 0.5. A distance of 0 divides to infinity, which the minimum turns into 10.
            const float score = std::min(std::fabs(25.0f / distance), MaxStopScore);
            const std::string name = LowerCase(target.name);
            if (name != "stop" && name != "reverse" && name != "divider" && name != "combiner")
                continue;
            if (foundRestriction)
            {
                WorkFeatureAtTarget(vehicle, document, view, target, name);
                // Comes after the feature's work, which needs the target's position to find its
                // node.
                vehicle.ClearTargetAt(target.x, target.y);
            }
            report.Add(prefix + "</td><td>Stopped at " + platform::Format("%.1lf metres", double(distance)) +
                           "</td></tr>",
                       score, MaxStopScore);
            state.standingStopReported = true;
        }
    }
    // A nonzero state code arms the message and a return to 0 shows it, on each call until the
    // train moves. This must follow the disarming above: a train already moving when the code
    // returns to 0 gets no message.
    if (head.GetStateCode() != 0)
        state.rightAwayArmed = true;
    if (state.rightAwayArmed && head.GetStateCode() == 0)
    {
        panel.fill = DrivingAdvicePanel::RightAway;
        panel.messages.push_back("Right away!");
    }
    // What a feature asks the driver to do here ("Uncouple", "Reverse"),
    // until the train moves on.
    if (view != nullptr && !view->GetCabInstruction().empty())
    {
        // An earlier fill stays, so an instruction that comes with "Right away!" keeps that
        // colour.
        if (panel.fill == 0)
            panel.fill = DrivingAdvicePanel::Warning;
        panel.messages.push_back(view->GetCabInstruction());
    }

    if (vehicle.GetParam(WheelSlip) > 1.0f)
    {
        if (!state.slippingReported)
        {
            report.Add(prefix + "</td><td><font color='blue'>Slipping</font></td></tr>", 0.0f, 0.0f);
            state.slippingReported = true;
        }
        // Charged on every call while slipping, whereas the row above is added once per slip.
        report.Add("", -0.01f, 0.0f);
    }
    else
        state.slippingReported = false;

    // The 10 points go once; the timer must fall to 6 or below before another failure can count.
    if (vehicle.GetParam(AwsTimer) > 6.0f)
    {
        if (!state.awsFailureReported)
        {
            report.Add(prefix + "</td><td><font color='red'>Failed to cancel AWS warning</font></td></tr>",
                       0.0f, 0.0f);
            report.Add("", -10.0f, 0.0f);
            state.awsFailureReported = true;
        }
    }
    else
        state.awsFailureReported = false;

    // A positive state code while moving counts as lacking permission. Negative speed is rolling
    // back and costs 5 points, forward movement 10, and the shared flag keeps either from
    // repeating on the next call.
    if (head.GetStateCode() > 0 && speed != 0.0f)
    {
        if (!movementReported)
        {
            if (speed < 0.0f)
            {
                report.Add(prefix + "</td><td><font color='red'>Rolling back</font></td></tr>", 0.0f, 0.0f);
                report.Add("", -5.0f, 0.0f);
            }
            else
            {
                report.Add(prefix +
                               "</td><td><font color='red'>Moving before given permission</font></td></tr>",
                           0.0f, 0.0f);
                report.Add("", -10.0f, 0.0f);
            }
            movementReported = true;
        }
    }
    else
        movementReported = false;
    return panel;
}

void DrawDrivingAdvice(xDirectX& device, int windowWidth, const DrivingAdvicePanel& panel)
{
    // The panel is 400 wide and centred: in a window 1000 wide it spans 300 to 700, with text
    // starting at 325. Messages are drawn even when there is no fill.
    const int middle = windowWidth / 2;
    if (panel.fill != 0)
        device.DrawScreenRect(middle - 200, 25, middle + 200, 75, panel.fill);
    int y = 45;
    for (const std::string& message : panel.messages)
    {
        device.DrawText(middle - 175, y, MessageColour, message);
        y += 15;
    }
}
