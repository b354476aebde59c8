/*
 * Puts a model instance's animation values to their starting figures, copies them between
 * instances, and sounds the host's beep on destruction if the recursion flag is still set.
 * Construction goes through the same reset that later callers use, so the starting figures here
 * and the initializers in the class must agree.
 */
#include "library/ModelState.h"

#include "platform/core/Host.h"

namespace
{
// The part-state list grows by this many records at a time.
constexpr std::size_t PartStateBlock = 10;
} // namespace

cModelState::cModelState()
{
    partStates.reserve(PartStateBlock);
    // Reset skips renderFlag and ownerLink, so their starting zeros come from the class
    // initializers alone.
    Reset();
}

cModelState::~cModelState()
{
    // A model found holding itself is heard once its frame is done.
    if (recursion != 0)
        platform::CurrentHost().Beep();
}

void cModelState::Reset()
{
    renderValue1 = 0.0f;
    renderValue2 = 0.0f;
    renderValue3 = 5.0f;
    renderValue4 = 5.0f;
    renderValue5 = 0.0f;
    renderValue6 = 0.0f;
    renderValue7 = 8.0f;
    level1 = 100;
    level2 = 100;
    doorPosition = 0.0f;
    doorSide1 = 1;
    doorSide2 = 1;
    renderValue9 = 0.0f;
    tiltAngle = 0.0f;
    angle2 = 0.0f;
    angle3 = 0.0f;
    partValue = 0;
    partPosition1 = 0.0f;
    partPosition2 = 0.0f;
    partPosition3 = 0.0f;
    partCounter = 0;
    // Destroys the owned records but keeps the vector's reserved capacity.
    partStates.clear();
    modelsDrawn.clear();
    // Also silences the destructor's beep for anything met earlier.
    recursion = 0;
}

// The target keeps its own modelsDrawn and recursion, so it never beeps on the source's account.
void cModelState::CopyFrom(const cModelState& other)
{
    if (&other == this)
        return;
    renderValue1 = other.renderValue1;
    renderValue2 = other.renderValue2;
    renderValue3 = other.renderValue3;
    renderValue4 = other.renderValue4;
    renderValue5 = other.renderValue5;
    renderValue6 = other.renderValue6;
    renderValue7 = other.renderValue7;
    level1 = other.level1;
    level2 = other.level2;
    doorPosition = other.doorPosition;
    doorSide1 = other.doorSide1;
    doorSide2 = other.doorSide2;
    renderFlag = other.renderFlag;
    renderValue9 = other.renderValue9;
    tiltAngle = other.tiltAngle;
    ownerLink = other.ownerLink;
    partValue = other.partValue;
    partPosition1 = other.partPosition1;
    partPosition2 = other.partPosition2;
    partPosition3 = other.partPosition3;
}
