#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTrain;
class DriveReport;
class LayoutView;
class cTrackDoc;
class xDirectX;

// What the driving advice panel shows this frame.
struct DrivingAdvicePanel
{
    static constexpr std::uint32_t Warning = 0xFFFA0000;
    static constexpr std::uint32_t RightAway = 0xFF00C800;

    // 0 leaves the panel unfilled.
    std::uint32_t fill = 0;
    std::vector<std::string> messages;
};

// Advises the driver of the vehicle, which the view follows with its cab
// open: overspeed, the next restriction, "Right away!"; scores a stop once
// each time the train comes to a stand near its target, and reports
// overspeed, slipping, an AWS warning not cancelled and moving without
// permission to the drive report. A stop at a reverser, divider or
// combiner target does that feature's work on the train.
DrivingAdvicePanel GiveDrivingAdvice(CTrain& vehicle, cTrackDoc& document, LayoutView* view,
                                     DriveReport& report);

void DrawDrivingAdvice(xDirectX& device, int windowWidth, const DrivingAdvicePanel& panel);

// The moving-without-permission report is made once for all trains until
// the train it was made for stands or is released.
void ResetMovementReport();
