/*
 * Works out which square a coordinate belongs to and resets a block's buffer state, after which
 * deleting the block no longer beeps.
 */
#include "terrain/TreeBlock.h"

#include "common/ProgramLog.h"
#include "platform/core/Host.h"

#include <cmath>

cTreeBlock::cTreeBlock(float originX, float originY) : originX_(originX), originY_(originY) {}

cTreeBlock::~cTreeBlock()
{
    if (locked_)
    {
        platform::CurrentHost().Beep();
        LogTraceMessage("cTreeBlock::~cTreeBlock", __LINE__, "Delete pending tree block");
    }
}

float cTreeBlock::OriginOf(float coordinate)
{
    // For 430, 430 / 250 = 1.72 is cut to 1, which gives the origin 250.
    return std::trunc(coordinate / Size) * Size;
}

bool cTreeBlock::Contains(float x, float y) const
{
    return originX_ <= x && x < originX_ + Size && originY_ <= y && y < originY_ + Size;
}

void cTreeBlock::ResetState()
{
    filled_ = false;
    needsBuffers_ = false;
    locked_ = false;
    vertexData_ = nullptr;
}
