#pragma once

#include <string>

class cModelTextBuffer;

// A sphere of one colour as a stack of latitude bands, poles on the H axis.
// Whole numbers throughout.
struct SphereSettings
{
    int radius = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool gloss = false;
    int centreW = 0;
    int centreL = 0;
    int centreH = 0;
    int steps = 0;
};

SphereSettings ReadSphereBlock(const cModelTextBuffer& lines, int openingLine);

// The whole block, opening to closing line, each ended by "\n": steps / 2
// bands of steps + 1 pairs of vertices, none below 2 steps.
std::string GenerateSphereBlock(const SphereSettings& settings);
