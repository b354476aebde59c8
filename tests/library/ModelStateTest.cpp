/*
 * Pins down which fields of a model state survive Reset and which ones CopyFrom carries over. Both
 * tests use Scramble to move a state off its defaults, so a field that was reset, kept or copied
 * can be told apart by its value.
 */
#include "library/ModelState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

void Scramble(cModelState& state)
{
    state.renderValue3 = 1.0f;
    state.level2 = 7;
    state.doorSide1 = 0;
    state.renderFlag = 5;
    state.tiltAngle = 0.2f;
    state.angle2 = 0.3f;
    state.angle3 = 0.4f;
    state.ownerLink = 99;
    state.partPosition3 = 2.5f;
    state.partCounter = 6;
    // Part states are held by unique_ptr, so a plain memberwise copy of the list would not
    // compile.
    state.partStates.push_back(std::make_unique<cModelState::PartState>());
}

TEST(ModelStateTest, ResetKeepsTheRenderFlagAndOwnerLink)
{
    cModelState state;
    EXPECT_EQ(state.renderValue7, 8.0f);
    EXPECT_EQ(state.level1, 100);
    Scramble(state);
    state.Reset();
    EXPECT_EQ(state.renderValue3, 5.0f);
    EXPECT_EQ(state.level2, 100);
    EXPECT_EQ(state.doorSide1, 1);
    EXPECT_EQ(state.angle3, 0.0f);
    EXPECT_EQ(state.partCounter, 0);
    EXPECT_TRUE(state.partStates.empty());
    EXPECT_EQ(state.renderFlag, 5);
    EXPECT_EQ(state.ownerLink, 99);
}

TEST(ModelStateTest, CopyLeavesTheTargetsAnglesCounterAndPartStates)
{
    cModelState source;
    Scramble(source);
    cModelState target;
    target.partStates.push_back(std::make_unique<cModelState::PartState>());
    // The address is remembered because a size check alone would miss a replaced entry.
    const cModelState::PartState* kept = target.partStates.front().get();

    target.CopyFrom(source);
    EXPECT_EQ(target.renderValue3, 1.0f);
    EXPECT_EQ(target.level2, 7);
    EXPECT_EQ(target.renderFlag, 5);
    EXPECT_EQ(target.tiltAngle, 0.2f);
    EXPECT_EQ(target.ownerLink, 99);
    EXPECT_EQ(target.partPosition3, 2.5f);
    EXPECT_EQ(target.angle2, 0.0f);
    EXPECT_EQ(target.angle3, 0.0f);
    EXPECT_EQ(target.partCounter, 0);
    // Stops the test here if the list is empty, since front() would then be undefined.
    ASSERT_EQ(target.partStates.size(), 1u);
    EXPECT_EQ(target.partStates.front().get(), kept);

    // Copying a state onto itself must not clear the counter or the list.
    source.CopyFrom(source);
    EXPECT_EQ(source.partCounter, 6);
    EXPECT_EQ(source.partStates.size(), 1u);
}

} // namespace
