/*
 * Runs the digitiser's commit step against a real document and view, with each dialog answered by
 * a scripted driver instead of a person. A test fills the shared line, wraps it in an input for
 * one tool, installs a modal driver and calls CommitDigitisedLines, which opens the tool's dialog.
 * The driver reads what was offered, sets fields and returns the modal result. The test then looks
 * at what reached the document (nodes, trees or terrain points) and, in most cases, that the line
 * was emptied. The driver must be in place before the commit, since the commit shows the dialog
 * itself.
 */
#include "terrain/gui/DigitiserCommit.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "terrain/gui/DigiDemDialog.h"
#include "terrain/gui/DigiTrackDialog.h"
#include "terrain/gui/SprayGunDialog.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/terrain/GeoTiffFixture.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{

// Layout coordinate that the track and tree lines start from. The elevation tests use plain
// numbers near 1000 instead, because their geographic reference is given in those coordinates.
constexpr float Base = 1000.0f;

// The cast is unchecked, so the id must belong to a text control of the dialog that is being
// shown.
wxTextCtrl& Edit(wxWindow& window, int id)
{
    return *static_cast<wxTextCtrl*>(window.FindWindow(id));
}

template <typename Control> Control& ControlOf(wxWindow& window, int id)
{
    return *static_cast<Control*>(window.FindWindow(id));
}

class DigitiserCommitTest : public ::testing::Test
{
protected:
    DigitiserCommitTest() { document->NewTerrain(); }

    // The input refers to the fixture's own line and does not hold a copy. That is why a test can
    // refill the line after building the input, and why it can look at the same vector to see that
    // the commit emptied it.
    DigitiserCommitInput Input(DigitiserTool tool)
    {
        return DigitiserCommitInput{.tool = tool, .line = line, .elevation = 0.0f, .secondElevation = 0.0f, .geo = {}};
    }

    // Stands in for the host's message boxes. Declared first, it is built before the document and
    // view and destroyed after them.
    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    // The view is given plain pointers to the document and the factory, so it has to be declared
    // after both: members are destroyed in reverse order, and the view goes first.
    CTrackView view{document.get(), &factory};
    // Three points in a straight line north, 100 apart, so that the middle one lies exactly half
    // way along.
    std::vector<DigitisedPoint> line = {{Base, Base, 0}, {Base, Base + 100, 0}, {Base, Base + 200, 0}};
};

TEST_F(DigitiserCommitTest, CreateTrackOffersTheToolsLineAndLaysWhatItSays)
{
    bool doubleOffered = false;
    wxString title;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            title = dialog.GetTitle();
            // Read before the next line selects the single line, as radio buttons of one group
            // clear each other. The double choice comes from the tool in the input.
            doubleOffered = ControlOf<wxRadioButton>(dialog, dDigiTrack::IdDoubleLine).GetValue();
            ControlOf<wxRadioButton>(dialog, dDigiTrack::IdSingleLine).SetValue(true);
            Edit(dialog, dDigiTrack::IdInitialElevation).SetValue("0");
            Edit(dialog, dDigiTrack::IdFinalElevation).SetValue("20");
            return platform::PressButton(dialog, wxID_OK);
        });
    DigitiserCommitInput input = Input(DigitiserTool::DoubleTrack);
    CommitDigitisedLines(nullptr, view, input);

    EXPECT_EQ(title, "Create Track");
    EXPECT_TRUE(doubleOffered);
    EXPECT_TRUE(line.empty());
    // The search radius of 0.05 finds a node on the digitised line itself, but not one set off to
    // the side as in a double track.
    const cNode* middle = document->FindNearestNode(Base, Base + 100, 0.05f);
    ASSERT_NE(middle, nullptr) << "single track on the line itself";
    // The elevation rises evenly along the line: from 0 to 20 over 200, the point at 100 gets 10.
    EXPECT_NEAR(middle->GetZ(), 10.0f, 0.01f);
}

TEST_F(DigitiserCommitTest, ACancelledDialogStillEmptiesTheLine)
{
    for (const DigitiserTool tool : {DigitiserTool::Track, DigitiserTool::TreeArea, DigitiserTool::ElevationArea})
    {
        // The previous pass emptied the line, so it is filled again for every tool.
        line = {{Base, Base, 0}, {Base + 100, Base, 0}, {Base + 100, Base + 100, 0}};
        // Starts true and changes only when the track dialog is seen, so the check below has an
        // effect for the Track tool alone.
        bool singleOffered = true;
        const platform::ScopedModalDriver driver(
            [&](wxDialog& dialog)
            {
                // The dialog's type is checked as well as the control, because another dialog may
                // use the same id number for a radio button of its own.
                if (auto* single = dynamic_cast<wxRadioButton*>(dialog.FindWindow(dDigiTrack::IdSingleLine));
                    single != nullptr && dynamic_cast<dDigiTrack*>(&dialog) != nullptr)
                    singleOffered = single->GetValue();
                return wxID_CANCEL;
            });
        DigitiserCommitInput input = Input(tool);
        CommitDigitisedLines(nullptr, view, input);
        EXPECT_TRUE(line.empty()) << static_cast<int>(tool);
        EXPECT_TRUE(singleOffered);
    }
    // Looked up without a radius, so a node laid anywhere by one of the cancelled passes would be
    // found.
    EXPECT_EQ(document->FindNearestNodeAnywhere(Base, Base), nullptr);
}

TEST_F(DigitiserCommitTest, ATreeAreaPlantsTheKindsTickedInTheSprayGun)
{
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            // The index into KindIds is the tree kind itself, which is why the planted trees are
            // checked for kind 13 below.
            ControlOf<wxCheckBox>(dialog, dSprayGun::KindIds[13]).SetValue(true);
            Edit(dialog, dSprayGun::IdDensity).SetValue("0.05");
            return platform::PressButton(dialog, wxID_OK);
        });
    line = {{Base, Base, 0}, {Base + 100, Base, 0}, {Base + 100, Base + 100, 0}, {Base, Base + 100, 0}};
    DigitiserCommitInput input = Input(DigitiserTool::TreeArea);
    CommitDigitisedLines(nullptr, view, input);

    int trees = 0;
    document->GetMap().ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            // A cell keeps its trees as a linked list, so counting them means following it to its
            // null end.
            for (const cTreeItem* tree = cell.GetFirstTree(); tree != nullptr; tree = tree->GetNext())
            {
                EXPECT_EQ(tree->GetKind(), 13);
                ++trees;
            }
            return true;
        });
    // The count equals five rows of five: a density of 0.05 corresponds to one tree per 20 along a
    // side, and the square's sides are 100.
    EXPECT_EQ(trees, 25);
    EXPECT_TRUE(line.empty());
}

TEST_F(DigitiserCommitTest, ImportDemDataOffersTheTileItHoldsAndImportsWithTheChosenSpacing)
{
    TemporaryFolder home;
    // Set before the commit, because the dialog finds the tile it offers in the DEM folder below
    // this one. It must stay set until the commit returns.
    const ScopedEnvironment programFolder("VIREON_HOME", home.Path().string());
    GeoTiffFixture tiff;
    // Row and column have different weights, so samples taken from swapped axes would give other
    // heights.
    tiff.sample = [](std::uint32_t r, std::uint32_t c) { return static_cast<std::int16_t>(7 * r + 3 * c); };
    home.Write("DEM/Z_36_2.tif", tiff.Bytes());

    DigitiserCommitInput input = Input(DigitiserTool::ElevationArea);
    // Two reference points tie layout to geographic coordinates: 1000 units east are 0.01 degrees
    // of longitude, and 1000 units north 0.01 degrees of latitude.
    input.geo.geoX1 = 1000.0, input.geo.geoY1 = 1000.0, input.geo.geoLon1 = -1.5, input.geo.geoLat1 = 51.5;
    input.geo.geoX2 = 2000.0, input.geo.geoY2 = 2000.0, input.geo.geoLon2 = -1.49, input.geo.geoLat2 = 51.51;
    // The area reaches 100 west of the first reference point and 50 south of it, yet just two
    // samples are expected from it, at x 1000 and 1100.
    line = {{900, 950, 0}, {1150, 950, 0}, {1150, 1050, 0}, {900, 1050, 0}};

    wxString title, offered;
    bool averageAtFirst = true;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            title = dialog.GetTitle();
            offered = Edit(dialog, dDigiDEM::IdDemFile).GetValue();
            averageAtFirst = ControlOf<wxCheckBox>(dialog, dDigiDEM::IdAverageSamples).GetValue();
            ControlOf<wxRadioButton>(dialog, dDigiDEM::IdAllData).SetValue(true);
            ControlOf<wxCheckBox>(dialog, dDigiDEM::IdAverageSamples).SetValue(true);
            return platform::PressButton(dialog, wxID_OK);
        });
    CommitDigitisedLines(nullptr, view, input);

    EXPECT_EQ(title, "Import DEM Data");
    EXPECT_EQ(offered, "Z_36_2.tif");
    EXPECT_FALSE(averageAtFirst);
    EXPECT_TRUE(line.empty());
    // The first row's samples at x 1000 and 1100, averaged over 0 3 / 7 10
    // and over 0 3 6 / 7 10 13.
    const cTerrain& terrain = *document->GetTerrain();
    ASSERT_EQ(terrain.GetPointCount(), 2u);
    EXPECT_EQ(terrain.GetPointHeight(0), 5.0f);
    // The six samples add up to 39, a mean of 6.5, and the stored height is the whole number 6.
    // The first point has four samples, 20 in all, and gives exactly 5.
    EXPECT_EQ(terrain.GetPointHeight(1), 6.0f);
}

TEST_F(DigitiserCommitTest, AFileThatCannotBeImportedKeepsTheDialogOpenAndSaysWhy)
{
    TemporaryFolder home;
    GeoTiffFixture tiff;
    tiff.compression = 7;
    const auto file = home.Write("compressed.tif", tiff.Bytes());
    line = {{900, 950, 0}, {1150, 950, 0}, {1150, 1050, 0}};
    DigitiserCommitInput input = Input(DigitiserTool::ElevationArea);
    // Gives the second reference point a longitude and latitude of its own; the rest of the
    // reference keeps its defaults.
    input.geo.geoLon2 = 1.0, input.geo.geoLat2 = 1.0;

    int pressed = 0;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            Edit(dialog, dDigiDEM::IdDemFile).SetValue(file.string());
            // PressButton gives wxID_NONE when the press did not end the dialog. The driver
            // therefore keeps that result for the check and returns wxID_CANCEL itself, so that
            // the modal run ends.
            pressed = platform::PressButton(dialog, wxID_OK);
            return wxID_CANCEL;
        });
    CommitDigitisedLines(nullptr, view, input);

    EXPECT_EQ(pressed, wxID_NONE) << "still open";
    EXPECT_NE(host.LastMessage().text.find("compressed"), std::string::npos);
    EXPECT_EQ(document->GetTerrain()->GetPointCount(), 0u);
}

} // namespace
