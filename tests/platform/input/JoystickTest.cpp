/*
 * Checks joystick input from raw axis numbers up to an opened device. Scaling and cab mapping are
 * tested as plain functions on made-up values. The fixture then attaches an SDL virtual
 * controller, which the tests set through SDL and read back through Joystick.
 */
#include "platform/input/Joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform::input;

namespace
{

TEST(JoystickAxisTest, RawAxesScaleToAThousandEachWay)
{
    // -32768 and -32767 both give -1000, so the extra negative step of a 16-bit axis does not
    // leave the range.
    const struct
    {
        int raw;
        int scaled;
    } cases[] = {{-32768, -1000}, {-32767, -1000}, {0, 0}, {16384, 500}, {32767, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleAxis(c.raw), c.scaled) << c.raw;
}

TEST(JoystickAxisTest, CabAxesAreMappedUnclamped)
{
    // The rows fit (value + 1000) / 180 for axis 1, -value / 330 for axis 2 and (1000 - value) /
    // 2000 for axis 3. Axis 1 at 1000 thus gives about 11.1.
    const struct
    {
        int axis;
        int value;
        float expected;
    } cases[] = {
        {1, -1000, 0.0f}, {1, -820, 1.0f}, {1, 1000, 2000.0f / 180.0f},
        {2, 0, 0.0f},     {2, -330, 1.0f}, {2, 330, -1.0f},
        {3, -1000, 1.0f}, {3, 1000, 0.0f}, {3, 0, 0.5f},
    };
    for (const auto& c : cases)
    {
        JoystickState state;
        state.axes[static_cast<std::size_t>(c.axis - 1)] = c.value;
        EXPECT_FLOAT_EQ(CabAxisValue(state, c.axis), c.expected) << c.axis << " at " << c.value;
    }
    // Axes outside 1 to 3 give -1, which axis 2 also gives at 330.
    for (int other : {0, 4, -1})
        EXPECT_EQ(CabAxisValue(JoystickState{}, other), -1.0f);
}

// A controller SDL makes in memory stands in for a real one.
class VirtualJoystickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real controller is attached";
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 8, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        virtual_ = SDL_JoystickOpen(device_);
        ASSERT_NE(virtual_, nullptr);
    }
    // GoogleTest runs this after a skip or failure in SetUp too, hence the checks against the
    // initial -1 and null. The joystick is closed before its device is detached.
    void TearDown() override
    {
        if (virtual_)
            SDL_JoystickClose(virtual_);
        if (device_ >= 0)
            SDL_JoystickDetachVirtual(device_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    int device_ = -1;
    SDL_Joystick* virtual_ = nullptr;
};

TEST_F(VirtualJoystickTest, PollReadsAxesAndButtonsOfTheFirstController)
{
    Joystick joystick;
    ASSERT_EQ(joystick.Toggle(), 0);
    ASSERT_TRUE(joystick.IsOpen());
    SDL_JoystickSetVirtualAxis(virtual_, 0, -32767);
    SDL_JoystickSetVirtualAxis(virtual_, 1, 32767);
    SDL_JoystickSetVirtualAxis(virtual_, 2, 0);
    SDL_JoystickSetVirtualButton(virtual_, 5, SDL_PRESSED);
    // SDL applies virtual axis and button values at its next joystick update, so they are read
    // only after Poll.
    EXPECT_EQ(joystick.Poll(), 0);
    EXPECT_EQ(joystick.GetState().axes, (std::array<int, 3>{-1000, 1000, 0}));
    EXPECT_FLOAT_EQ(joystick.GetAxis(1), 0.0f);
    EXPECT_FLOAT_EQ(joystick.GetAxis(3), 0.5f);
    EXPECT_TRUE(joystick.GetButton(5));
    EXPECT_FALSE(joystick.GetButton(4));
    EXPECT_FALSE(joystick.GetButton(200));
}

TEST_F(VirtualJoystickTest, ToggleClosesAndReopens)
{
    Joystick joystick;
    EXPECT_EQ(joystick.Toggle(), 0);
    EXPECT_TRUE(joystick.IsOpen());
    EXPECT_EQ(joystick.Toggle(), 0);
    EXPECT_FALSE(joystick.IsOpen());
    EXPECT_EQ(joystick.Poll(), 0);
    EXPECT_EQ(joystick.Toggle(), 0);
    EXPECT_TRUE(joystick.IsOpen());
}

TEST(JoystickTest, WithoutAControllerItStaysClosed)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    const bool attached = SDL_NumJoysticks() > 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (attached)
        GTEST_SKIP() << "a real controller is attached";
    Joystick joystick;
    EXPECT_EQ(joystick.Toggle(), -1);
    EXPECT_FALSE(joystick.IsOpen());
    EXPECT_EQ(joystick.Poll(), 0);
    // A failed toggle leaves the joystick closed, so the next one tries to open again; closing
    // would return 0.
    EXPECT_EQ(joystick.Toggle(), -1);
}

} // namespace
