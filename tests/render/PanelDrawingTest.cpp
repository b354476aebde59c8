#include "render/LitVertices.h"
#include "signalling/Panel.h"
#include "tests/render/RecordingDirectX.h"

namespace
{

class PanelDrawingTest : public RecordingDirectX
{
protected:
    template <typename Vertex> static std::vector<Vertex> Vertices(xObject& object)
    {
        void* data = nullptr;
        object.LockBuffer(data, -1);
        std::vector<Vertex> vertices;
        if (data)
            vertices.assign(static_cast<Vertex*>(data), static_cast<Vertex*>(data) + 4);
        object.UnlockBuffer(-1);
        return vertices;
    }
};

TEST_F(PanelDrawingTest, BoardCarriesTheBitmapAndEachSectionABandOnItsLine)
{
    cPanel panel(nullptr, "Box");
    // Extent -50..150 across, -50..50 down.
    cPanelElement& section = panel.AddElement(
        std::make_unique<cPanelElement>(&panel, cPanelElement::TrackSection, PanelRect{0, 0, 100, 0}));
    panel.ComputeExtent();
    panel.SetOverlayBitmap("C:\\Layouts\\#box.bmp");

    panel.RenderPanel3D(nullptr, directX.get(), 2.0f, 1.0f, 10.0f, 20.0f, 3.0f, 0.5f);

    ASSERT_NE(panel.GetBoardObject(), nullptr);
    const std::vector<LitTexturedVertex> board = Vertices<LitTexturedVertex>(*panel.GetBoardObject());
    ASSERT_EQ(board.size(), 4u);
    EXPECT_FLOAT_EQ(board[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(board[0].position.y, 0.5f);
    EXPECT_FLOAT_EQ(board[3].position.x, -1.0f);
    EXPECT_FLOAT_EQ(board[3].u, 1.0f);
    EXPECT_EQ(panel.GetOverlayBitmap(), "#box.bmp");
    EXPECT_TRUE(panel.IsBoardTextureHashed());
    EXPECT_EQ(panel.GetBoardObject()->GetRotation(1), 0.5);

    // A line of no height becomes a band 5 cm high round it, in front of
    // the board; it is made even while the section is free.
    ASSERT_NE(section.GetBandObject(), nullptr);
    const std::vector<LitColouredVertex> band = Vertices<LitColouredVertex>(*section.GetBandObject());
    ASSERT_EQ(band.size(), 4u);
    EXPECT_FLOAT_EQ(band[0].position.x, -0.5f);
    EXPECT_FLOAT_EQ(band[0].position.y, -0.025f);
    EXPECT_FLOAT_EQ(band[3].position.x, 0.5f);
    EXPECT_FLOAT_EQ(band[3].position.y, 0.025f);
    EXPECT_FLOAT_EQ(band[0].position.z, -0.01f);
    EXPECT_EQ(band[0].diffuse, 0xFFFF0000u);

    // Built once: later draws keep the objects.
    xObject* built = panel.GetBoardObject().get();
    panel.RenderPanel3D(nullptr, directX.get(), 4.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(panel.GetBoardObject().get(), built);
}

TEST_F(PanelDrawingTest, AnOverlayNameOfAFolderLeavesTheBoardBare)
{
    for (const char* folderName : {"C:\\Layouts\\", "maps/", "\\"})
    {
        SCOPED_TRACE(folderName);
        cPanel panel(nullptr, "Box");
        panel.SetOverlayBitmap(folderName);
        panel.RenderPanel3D(nullptr, directX.get(), 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(panel.GetBoardObject(), nullptr);
        EXPECT_EQ(panel.GetBoardObject()->GetTextureName(), "");
        EXPECT_EQ(panel.GetOverlayBitmap(), folderName);
        EXPECT_FALSE(panel.IsBoardTextureHashed());
    }
}

} // namespace
