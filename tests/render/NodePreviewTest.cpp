/*
 * Checks three previews of a junction: the perspective one, the one for points ahead and the flat
 * one on a canvas. The fixture lays the junction and swaps each link's geometry for a single
 * triangle, so the links can be picked out of the device's recorded draws. The perspective tests
 * count those draws and read their opacity, while the flat test counts pixels by colour.
 */
#include "render/NodePreview.h"

#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/draw2d/Canvas.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "tests/render/HeadlessTrackView.h"

#include <vector>

namespace
{

using RecordedDraw = platform::gfx::RecordingDevice::Draw;

// A junction whose three links are built as one triangle each, on a view
// looking north in perspective.
class NodePreviewTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    NodePreviewTest()
    {
        TrackLayingSettings settings;
        settings.layParallel = 0;
        settings.autoHand = 0;
        // One link arrives from the south and two leave to the north, one of them ending 8 to the
        // east. They share the point (Base, Base), which makes it the junction.
        document.LayLink(Base, Base - 30, 0, Base, Base, 0, settings, false);
        document.LayLink(Base, Base, 0, Base, Base + 50, 0, settings, false);
        document.LayLink(Base, Base, 0, Base + 8, Base + 50, 0, settings, false);
        junction = document.FindNearestNode(Base, Base, 0.5f);
        for (int end = 0; end < 2; ++end)
        {
            for (int slot = 0; slot < 4; ++slot)
            {
                // The junction may be null here, since a constructor cannot use a fatal assertion;
                // each test asserts it first.
                if (cLink* link = junction ? junction->GetLink(end, slot) : nullptr)
                    Build(*link);
            }
        }
        view.SetCamera(Base - 40, 10.0f, Base - 40, 40.0f, -10.0f, 40.0f);
        view.GetDevice()->UpdateProjection();
    }

    // No vertex data is written, because the tests look at the recorded draw calls and not at the
    // triangle's shape. The link's render state takes ownership of the object.
    void Build(cLink& link)
    {
        xObject* object = view.GetDevice()->NewObject();
        object->CreateVertexBuffer(3, 32, 0x112);
        object->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::TriangleList));
        object->SetPrimitiveCount(1);
        link.GetRenderState().mainObject.reset(object);
        link.GetRenderState().buildRequested = true;
    }

    // The draws of the links' triangles, in order.
    std::vector<RecordedDraw> LinkDraws()
    {
        std::vector<RecordedDraw> draws;
        for (const RecordedDraw& draw : Device().draws)
        {
            // This tells links from other draws only while nothing else draws a list of exactly
            // one triangle.
            if (draw.type == platform::gfx::PrimitiveType::TriangleList && draw.primitiveCount == 1)
                draws.push_back(draw);
        }
        return draws;
    }

    cNode* junction = nullptr;
};

} // namespace

TEST_F(NodePreviewTest, TheNodeAndItsLinksAreDrawnRoundTheNodeAndTheViewIsLeftAsItWas)
{
    ASSERT_NE(junction, nullptr);
    const auto origin = view.GetRenderOrigin();
    double eye[3], target[3];
    view.GetDevice()->GetCameraPosition(eye[0], eye[1], eye[2]);
    view.GetDevice()->GetCameraTarget(target[0], target[1], target[2]);
    // Draws made before the preview must not count towards the marker check below.
    const std::size_t before = Device().draws.size();

    RenderPreview(*junction, view, false, nullptr);

    const std::vector<RecordedDraw> links = LinkDraws();
    ASSERT_EQ(links.size(), 3u);
    for (const RecordedDraw& draw : links)
        EXPECT_FLOAT_EQ(draw.material.diffuse.a, 1.0f) << "not dimmed";
    EXPECT_GT(Device().draws.size(), before + links.size()) << "and the marker";
    EXPECT_EQ(view.GetRenderOrigin(), origin);
    double after[3];
    view.GetDevice()->GetCameraPosition(after[0], after[1], after[2]);
    EXPECT_DOUBLE_EQ(after[0], eye[0]);
    EXPECT_DOUBLE_EQ(after[2], eye[2]);
    view.GetDevice()->GetCameraTarget(after[0], after[1], after[2]);
    EXPECT_DOUBLE_EQ(after[1], target[1]);
}

TEST_F(NodePreviewTest, ThePointsPreviewDimsTheRoadTheRouteDoesNotTake)
{
    ASSERT_NE(junction, nullptr);
    int waysOut = 0;
    // Slot 1 is filled only at the end where two links meet. The bound is tested first, so GetLink
    // is not asked for end 2, and the opposite end, 1 - waysOut, holds the single link.
    while (waysOut < 2 && junction->GetLink(waysOut, 1) == nullptr)
        ++waysOut;
    ASSERT_LT(waysOut, 2);
    // Trains coming in over the single link, the second way out set.
    RenderPreviewAhead(*junction, view, 0, 1 - waysOut, 1);

    const std::vector<RecordedDraw> links = LinkDraws();
    // The route's two links first, then all three again.
    ASSERT_EQ(links.size(), 5u);
    // The 5 is 2 for the route plus 3 for the whole junction. The road not taken appears only in
    // the second pass, so the one dimmed draw has index 2 or more.
    int dimmed = 0;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        const bool dim = links[i].material.diffuse.a < 1.0f;
        dimmed += dim ? 1 : 0;
        if (dim)
        {
            EXPECT_GE(i, 2u);
            EXPECT_FLOAT_EQ(links[i].material.diffuse.a, 0.5f);
        }
    }
    EXPECT_EQ(dimmed, 1);
}

TEST_F(NodePreviewTest, TheFlatPreviewCentresTheNodeWithItsRoadsAndHeading)
{
    ASSERT_NE(junction, nullptr);
    // An odd size gives a true centre pixel: 50 has 50 pixels on either side.
    platform::Canvas canvas(101, 101);
    const platform::Pen pen{{10, 20, 30}, 4.0};
    // A colour the preview is not expected to leave behind, so a pen that was not put back shows
    // up at the end.
    canvas.SetPen(pen);
    DrawPreview(*junction, view, canvas, 101, 101, true);

    int black = 0, red = 0;
    for (int y = 0; y < 101; ++y)
    {
        for (int x = 0; x < 101; ++x)
        {
            const platform::Colour c = *canvas.GetPixel(x, y);
            // Only exact black and exact red count, so blended edge pixels are left out of both
            // totals.
            black += c == platform::Colour{0, 0, 0} ? 1 : 0;
            red += c == platform::Colour{255, 0, 0} ? 1 : 0;
        }
    }
    EXPECT_GT(black, 0) << "the roads";
    EXPECT_GT(red, 0) << "the heading arrow";
    EXPECT_EQ(*canvas.GetPixel(50, 50), (platform::Colour{0, 0, 0})) << "the roads meet at the centre";
    EXPECT_EQ(canvas.GetPen().colour, pen.colour);
}
