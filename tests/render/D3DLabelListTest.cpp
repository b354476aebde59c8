/*
 * Checks how RenderLabels turns a list of labels into lines in one batch, fills in a second, and
 * texts placed as screen images. Labels are added, rendered once, and compared with what the
 * recording device kept. The list comes out empty, even when nothing could be drawn.
 */
#include "render/D3DLabelList.h"

#include "tests/render/RecordingDirectX.h"

#include <utility>
#include <vector>

namespace gfx = platform::gfx;

namespace
{

// The defaults suit a label with a single position, such as a text.
std::unique_ptr<cD3DLabel> Label(std::uint8_t kind, int x1, int y1, int x2 = 0, int y2 = 0,
                                 const std::string& text = "T")
{
    auto label = std::make_unique<cD3DLabel>();
    label->kind = kind;
    label->x1 = x1;
    label->y1 = y1;
    label->x2 = x2;
    label->y2 = y2;
    label->text = text;
    label->colour = 0xFFFFFFFF;
    return label;
}

class D3DLabelListTest : public RecordingDirectX
{
protected:
    cD3DLabelList labels;
};

TEST_F(D3DLabelListTest, EmptyListDrawsNothingAndMakesNoObject)
{
    const int objects = directX->GetObjectCount();
    RenderLabels(labels, *directX);
    // An empty list must cause no device call at all, not merely no draw.
    EXPECT_TRUE(Device().calls.empty());
    EXPECT_EQ(directX->GetObjectCount(), objects);
}

TEST_F(D3DLabelListTest, TextsAreDrawnNewestFirstAndTheListEmptied)
{
    labels.Add(Label(cD3DLabel::Text, 10, 5, 0, 0, "A"));
    labels.Add(Label(cD3DLabel::Text, 20, 5, 0, 0, "B"));
    labels.Add(Label(cD3DLabel::Text, 30, 5, 0, 0, "C"));
    EXPECT_EQ(labels.GetCount(), 3);
    RenderLabels(labels, *directX);
    EXPECT_TRUE(Device().draws.empty()) << "texts alone need no vertex buffer";
    const std::vector<std::pair<int, int>> places = {{30, 5}, {20, 5}, {10, 5}};
    EXPECT_EQ(Device().screenImagePlaces, places);
    EXPECT_TRUE(labels.IsEmpty());
}

TEST_F(D3DLabelListTest, LinesThenFillsThenTextsInOneBatchEach)
{
    labels.Add(Label(cD3DLabel::Line, 0, 0, 10, 10));
    // A labelled box takes part in all three passes: a leader line, two triangles and a text. The
    // line and the triangle carry the default text T as well, but for their kinds it is not drawn.
    labels.Add(Label(cD3DLabel::LabelledBox, 100, 100, 400, 300, "Box"));
    labels.Add(Label(cD3DLabel::FilledTriangle, 0, 0, 5, 0));
    // Kind 9 is unknown to the renderer and must add nothing to the batches or the texts.
    labels.Add(Label(9, 0, 0));
    const int objects = directX->GetObjectCount();
    RenderLabels(labels, *directX);

    ASSERT_EQ(Device().draws.size(), 2u);
    EXPECT_EQ(Device().draws[0].type, gfx::PrimitiveType::LineList);
    EXPECT_EQ(Device().draws[0].primitiveCount, 2) << "the line and the box's leader";
    EXPECT_EQ(Device().draws[1].type, gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(Device().draws[1].primitiveCount, 3) << "two for the box, one triangle";
    // The place lies 75 left of and 50 above the box's second point, (400, 300).
    const std::vector<std::pair<int, int>> places = {{325, 250}};
    EXPECT_EQ(Device().screenImagePlaces, places) << "the box's text fills the box above its point";
    EXPECT_EQ(directX->GetObjectCount(), objects) << "the batches are deleted after the frame";
    EXPECT_TRUE(labels.IsEmpty()) << "unknown kinds are dropped too";
}

// Both labels need a vertex buffer, so neither batch can be made. If they stayed in the list, they
// would come up again at the next call.
TEST_F(D3DLabelListTest, ListIsEmptiedEvenWhenItsBuffersCannotBeMade)
{
    Device().refuseBuffers = true;
    labels.Add(Label(cD3DLabel::LabelledBox, 0, 0, 100, 100));
    labels.Add(Label(cD3DLabel::Line, 0, 0, 1, 1));
    RenderLabels(labels, *directX);
    EXPECT_TRUE(Device().draws.empty());
    EXPECT_TRUE(labels.IsEmpty());
}

} // namespace
