#pragma once

#include <string>

class cModelTextBuffer;

// A wheel around the W axis (the axle): a profile of rings (flange, tread,
// rim face, bore, back face, hub) swept around it, with spokes or a flat disc
// inside the rim. Colours are single words: the text after "STRIP" of the
// model format. Fields stand in the order the block stores them.
struct WheelSettings
{
    std::string title;
    float diameter = 0.0f;
    int steps = 0;
    bool spoked = true;
    bool decimals = false;
    bool flange = false;
    float flangeDepth = 0.0f;
    std::string flangeColour;
    bool tread = false;
    float treadWidth = 0.0f;
    std::string treadColour;
    bool rim = false;
    float rimWidth = 0.0f;
    std::string rimColour;
    bool inner = false;
    std::string innerColour;
    bool back = false;
    std::string backColour;
    bool hub = false;
    float hubDiameter = 0.0f;
    std::string hubColour;
    int spokes = 0;
    float spokeThickness = 0.0f;
    // Stored and read back; the disc lies at half the tread width.
    float discDepth = 0.0f;
};

inline constexpr int MaxWheelSpokes = 360;

WheelSettings ReadWheelBlock(const cModelTextBuffer& lines, int openingLine, const std::string& openingText);

// Why these settings cannot make a wheel (no steps, too many steps or spokes,
// a colour that is empty or holds a blank and would not read back); empty
// when they can.
std::string WheelRefusal(const WheelSettings& settings);

// The whole block, opening to closing line, each ended by "\n". The settings
// must pass WheelRefusal.
std::string GenerateWheelBlock(const WheelSettings& settings);
