#pragma once

#include <string>

class cModelTextBuffer;

// A cylinder between two end centres with a radius at each end (so also a
// cone or a frustum), with an optional cap at each end and an optional side,
// each of its own colour and gloss; the side may carry texture coordinates.
// Fields stand in the order the block stores them.
struct CylinderSettings
{
    float endAW = 0.0f;
    float endAL = 0.0f;
    float endAH = 0.0f;
    float endARadius = 0.0f;
    int steps = 0;
    float endBW = 0.0f;
    float endBL = 0.0f;
    float endBH = 0.0f;
    float endBRadius = 0.0f;
    bool useDecimals = false;
    bool endASolid = false;
    int endARed = 0;
    int endAGreen = 0;
    int endABlue = 0;
    bool endBSolid = false;
    int endBRed = 0;
    int endBGreen = 0;
    int endBBlue = 0;
    bool side = false;
    int sideRed = 0;
    int sideGreen = 0;
    int sideBlue = 0;
    bool endAGloss = false;
    bool endBGloss = false;
    bool sideGloss = false;
    bool texture = false;
    bool transpose = false;
    float tu1 = 0.0f;
    float tv1 = 0.0f;
    float tu2 = 0.0f;
    float tv2 = 0.0f;
    std::string comment;
};

// The settings of the cylinder block opening on `openingLine`; fields a
// hand-shortened line lacks read as 0.
CylinderSettings ReadCylinderBlock(const cModelTextBuffer& lines, int openingLine,
                                   const std::string& openingText);

// Why these settings cannot make a cylinder (no steps, too many, or ends that
// coincide and give the axis no direction); empty when they can.
std::string CylinderRefusal(const CylinderSettings& settings);

// The whole block, opening to closing line, each ended by "\n". The settings
// must pass CylinderRefusal.
std::string GenerateCylinderBlock(const CylinderSettings& settings);
