/*
 * Exports the ground as text through a scripted save dialog and compares the whole file, then
 * checks how the dialog was opened.
 */
#include "app/TrackDoc.h"
#include "terrain/Terrain.h"
#include "tests/app/ProgramSandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{

class TerrainExportTest : public ProgramSandbox
{
protected:
    std::string Exported()
    {
        const std::filesystem::path target = folder_.Path() / "points.txt";
        // The answer must be queued before the export, which asks for its file name while it runs.
        host_.QueueSaveFile(target.string());
        document_->ExportTerrainText();
        // Opened as binary so that line ends are compared as they were written.
        std::ifstream file(target, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(TerrainExportTest, TheExportListsUserPointsThenAutomaticOnesUnderTheirTitles)
{
    // With no points at all, both titles are still written.
    EXPECT_EQ(Exported(), "Terrain export: 0 points\nUser terrain points\nAutopoints\n");

    cTerrain& terrain = *document_->GetTerrain();
    terrain.AddPoint(1000.0f, 1000.0f, 2.5f, cTerrain::UserPoint, "", 0);
    EXPECT_EQ(Exported(), "Terrain export: 1 points\nUser terrain points\n1000.000000,1000.000000,2.500000\n"
                          "Autopoints\n");
    // Added between the two user points yet listed after both: points are grouped by kind and keep
    // their order of adding within a group.
    terrain.AddPoint(1200.0f, 1000.0f, -1.0f, cTerrain::PortalPoint, "", 0);
    terrain.AddPoint(1000.0f, 1200.0f, 4.0f, cTerrain::UserPoint, "", 0);
    EXPECT_EQ(Exported(), "Terrain export: 3 points\nUser terrain points\n1000.000000,1000.000000,2.500000\n"
                          "1000.000000,1200.000000,4.000000\nAutopoints\n1200.000000,1000.000000,-1.000000\n");

    const std::vector<platform::RecordedPicker> pickers = host_.Pickers();
    ASSERT_FALSE(pickers.empty());
    EXPECT_EQ(pickers.back().request.title, "Export Terrain:");
    EXPECT_EQ(std::filesystem::path(pickers.back().request.startFolder), programFolder_ / "scripts");
}

} // namespace
