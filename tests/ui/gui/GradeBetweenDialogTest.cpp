/*
 * Drives the dialog that grades the track between two markers, and the distance message for the
 * same markers, without a user. The fixture builds a small sloping line with one locked node and
 * an unlinked node beside it; a scripted driver then sets the check boxes and presses a button
 * while the dialog runs modally. The heights of the middle node and its neighbour afterwards show
 * which choices took effect.
 */
#include "ui/gui/GradeBetweenDialog.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <memory>
#include <vector>

namespace
{

// The cast is unchecked, so the id must belong to a check box that exists in the dialog.
wxCheckBox& Box(wxDialog& dialog, int id)
{
    return *static_cast<wxCheckBox*>(dialog.FindWindow(id));
}

// A line north through three nodes 100 apart, heights 0, 7 (locked) and 20,
// the markers on its ends, and a node beside the middle one at the double
// line spacing.
class GradeBetweenDialogTest : public ::testing::Test
{
protected:
    GradeBetweenDialogTest()
    {
        const float heights[] = {0.0f, 7.0f, 20.0f};
        for (int i = 0; i < 3; ++i)
        {
            line.push_back(AddNode(1000.0f, 1000.0f + 100.0f * static_cast<float>(i)));
            line.back()->SetZ(heights[i]);
            // The new node is already in the vector here, so line.back() is that node and line[i -
            // 1] the one before it.
            if (i > 0)
                new cLink(document.get(), TrackLayingSettings{}, line[i - 1], line.back());
        }
        line[1]->SetLock(1);
        beside = AddNode(1000.0f + TrackLayingSettings{}.doubleLineSpacing, 1100.0f);
        view.SetMarker(1, 1000.0f, 1000.0f);
        view.SetMarker(2, 1000.0f, 1200.0f);
    }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(document.get(), x, y);
        node->SetHeading(0.0);
        document->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    // Built from pointers to the document and the factory, so it is declared after both and
    // destroyed before them.
    CTrackView view{document.get(), &factory};
    std::vector<cNode*> line;
    cNode* beside = nullptr;
};

TEST_F(GradeBetweenDialogTest, TheTickedChoicesDecideTheGrading)
{
    struct Case
    {
        const char* what;
        bool tickParallel;
        bool tickIgnore;
        int button;
        float middle;
        float besideMiddle;
    };
    // The ends are 0 and 20 high and 200 apart, so an even grade gives 0 + 20 * 100 / 200 = 10 at
    // the middle. With the lock respected the middle stays at 7 and the node beside takes that
    // height.
    const Case cases[] = {
        {"as offered: the locked node stays, the line beside follows", true, false, wxID_OK, 7.0f, 7.0f},
        {"ignoring intermediate heights, alone", false, true, wxID_OK, 10.0f, 0.0f},
        {"cancelled", false, true, wxID_CANCEL, 7.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Heights carry over between cases: the second leaves the middle at 10, so both nodes are
        // put back first.
        line[1]->SetZ(7.0f);
        beside->SetZ(0.0f);
        // Both start opposite to what is expected, so the checks fail if the driver never runs.
        bool offeredParallel = false;
        bool offeredIgnore = true;
        const platform::ScopedModalDriver driver(
            [&](wxDialog& running)
            {
                // Read before the boxes are overwritten below, as these are the dialog's own
                // initial choices.
                offeredParallel = Box(running, dGradeBetween::IdGradeParallel).GetValue();
                offeredIgnore = Box(running, dGradeBetween::IdIgnoreIntermediate).GetValue();
                Box(running, dGradeBetween::IdGradeParallel).SetValue(c.tickParallel);
                Box(running, dGradeBetween::IdIgnoreIntermediate).SetValue(c.tickIgnore);
                return platform::PressButton(running, c.button);
            });

        RunGradeBetweenMarkers(view, nullptr);

        EXPECT_TRUE(offeredParallel);
        EXPECT_FALSE(offeredIgnore);
        EXPECT_FLOAT_EQ(line[1]->GetHeight(), c.middle);
        EXPECT_FLOAT_EQ(beside->GetHeight(), c.besideMiddle);
    }
}

TEST_F(GradeBetweenDialogTest, DistanceIsShownInMetres)
{
    RunDistanceBetweenMarkers(view, nullptr);
    EXPECT_EQ(host.LastMessage().text, "Distance between markers = 200.000000 metres");
}

} // namespace
