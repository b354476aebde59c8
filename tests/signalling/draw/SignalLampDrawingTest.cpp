/*
 * Checks which polygons ApplySignalAspect sends to a recording device for a given aspect. Signal
 * types are built from small model scripts, and a SignalAspectDrawing carries the aspect, the
 * position, the symbol cache and the table of arm angles into the call. The device then holds one
 * entry per draw, whose colour, world matrix and primitive count can be compared. Lamps and arms
 * are also drawn directly, without a type around them.
 */
#include "signalling/draw/SignalLampDrawing.h"

#include "library/SignalLamp.h"
#include "library/SignalList.h"
#include "platform/gfx/Maths.h"
#include "tests/render/RecordingDirectX.h"
#include "tests/signalling/LampSection.h"
#include "tests/signalling/SignalTypeFromModel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

namespace gfx = platform::gfx;

class SignalAspectDrawingTest : public RecordingDirectX
{
protected:
    // The body runs before the base class is destroyed, so the symbols are released ahead of the
    // recording device. The type list is shared beyond this fixture and would otherwise carry its
    // types into the next test.
    ~SignalAspectDrawingTest() override
    {
        symbols_.Clear();
        SignalTypeList.Clear();
    }

    cSignalType& AddType(const std::string& name, const std::string& model)
    {
        return AddSignalTypeFromModel(name, model);
    }

    // The drawing points into the fixture's symbol cache and arm table, so arm angles written
    // while drawing can be read back from arms_.
    SignalAspectDrawing Drawing(std::uint16_t aspect)
    {
        SignalAspectDrawing drawing;
        drawing.device = directX.get();
        drawing.symbols = &symbols_;
        drawing.aspect = aspect;
        drawing.x = 10.0;
        drawing.height = 5.0;
        drawing.z = 20.0;
        drawing.arms.table = &arms_;
        return drawing;
    }

    SignalLampSymbols symbols_;
    std::array<float, ArmSmoothing::Slots> arms_{};
};

TEST_F(SignalAspectDrawingTest, LitLampsAreDrawnInTheirColourAndComponentsWhereTheyArePlaced)
{
    // The two lamps are opposites: with S the first is red and the second black, otherwise the
    // first is black and the second green. A black lamp is not drawn, which leaves one draw per
    // aspect.
    AddType("Head",
            "metric\ncomponent\nlamp\nID 1\nfill 0 0 0 1 0 0 1 0 1 0 0 1\nstate S 255 0 0\nstate . 0 0 0\n"
            "lamp\nID 2\nfill 0 0 0 1 0 0 1 0 1 0 0 1\nstate S 0 0 0\nstate . 0 255 0\n[end]\n");
    cSignalType& post = AddType("Post", "metric\ninclude 100 0 200 Head\n");

    SignalAspectDrawing on = Drawing(0x8000);
    ApplySignalAspect(post, on);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_EQ(Device().draws[0].material.diffuse, (gfx::Colour{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Device().draws[0].primitiveCount, 2);
    // The include offsets of 100 and 200 become 1 and 2 units: x is 10 + 1 = 11 and height is 5 +
    // 2 = 7, while z stays 20.
    EXPECT_EQ(Device().draws[0].world, gfx::Translation(11.0f, 7.0f, 20.0f));

    Device().draws.clear();
    SignalAspectDrawing clear = Drawing(0x0000);
    clear.tickMilliseconds = 250;
    ApplySignalAspect(post, clear);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_EQ(Device().draws[0].material.diffuse, (gfx::Colour{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(SignalAspectDrawingTest, TypesThatPlaceEachOtherAreDrawnOnce)
{
    AddType("Loop A",
            "metric\ninclude 0 0 0 Loop B\nlamp\nID 1\nfill 0 0 0 1 0 0 1 0 1 0 0 1\nstate . 255 0 0\n");
    cSignalType& b = AddType("Loop B", "metric\ninclude 0 0 0 Loop A\n");
    // Drawing starts at B, which places A with its lamp. A places B again, and the recursion has
    // to end there instead of drawing the lamp a second time.
    SignalAspectDrawing drawing = Drawing(0x8000);
    ApplySignalAspect(b, drawing);
    EXPECT_EQ(Device().draws.size(), 1u);
}

TEST_F(SignalAspectDrawingTest, ArmsTurnByTheirStateAndSymbolsAreBuiltOnce)
{
    const auto arm = Lamp(" 0 0 0 z\nID 1\nfill 0 0 0 1 0 0 1 0 1 0 0 1\nstate S 0 0 0\nstate . 90 0 0\n",
                          cSignalLamp::Arm);
    ASSERT_EQ(arm->GetAxis(), 2);
    xObject* symbol = symbols_.BuildSym(directX.get(), *arm);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbols_.BuildSym(directX.get(), *arm), symbol);
    // The four corners of the fill make two triangles of three vertices each.
    EXPECT_EQ(symbol->GetVertexCount(), 6);

    // Aspect 0 selects the "." state, whose 90 is applied as a negative angle. The arm starts at 0
    // in the zeroed table.
    SignalAspectDrawing clear = Drawing(0x0000);
    ApplySignalAspect(*arm, clear);
    // Half way to -90 degrees on the first frame.
    EXPECT_NEAR(arms_[0], -45.0 * Degrees, 1e-5);
    EXPECT_EQ(Device().draws.size(), 1u);
}

TEST_F(SignalAspectDrawingTest, APolygonWhoseTextureIsNotFoundIsLeftOut)
{
    const auto lamp = Lamp("\nID 1\nfill 0 0 0 1 0 0 1 0 1 0 0 1\n"
                           "fill 0 1 0 1 1 0 1 1 1 0 1 1 \"no such lamp.bmp\" 255 255 255 @ 0 1 1 1 1 0 0 0\n"
                           "state . 255 0 0\n");
    SignalAspectDrawing drawing = Drawing(0x8000);
    ApplySignalAspect(*lamp, drawing);
    EXPECT_EQ(Device().draws.size(), 1u) << "the plain polygon only, not the other untextured";
    // The missing bitmap is signalled by a single beep, and drawing carries on with the other
    // polygon.
    EXPECT_EQ(host.Beeps(), 1);
}

} // namespace
