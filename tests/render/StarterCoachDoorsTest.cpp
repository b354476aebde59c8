#include "library/LibraryEntry.h"
#include "render/TrainDrawing.h"
#include "tests/render/SampleLayoutView.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The sample layout's oval and its station on the north straight.
constexpr float CentreX = 20000.0f;
constexpr float CentreY = 20000.0f;
constexpr float StationY = CentreY + 40.0f;

// Where a coach's door parts stand, in metres: out from the middle of the
// coach, shut and pushed out to slide, and how far they slide when wide
// open.
constexpr float ShutOut = 1.44f;
constexpr float OpenOut = 1.50f;
constexpr float Slide = 0.9f;
constexpr float Tolerance = 0.01f;

// The sample layout's train runs from the approach into the station.
class StarterCoachDoorsTest : public SampleLayoutView
{
protected:
    // A door part as drawn: how far out from the middle of its coach it
    // stands, on the side towards the middle of the oval (the platform's
    // side at the station) or away from it, and how far along from the
    // coach's middle.
    struct Door
    {
        float out;
        bool inside;
        float along;
    };

    // The door parts of every coach of the train in one drawing, placed in
    // the frame of the coach's body as drawn.
    std::vector<std::vector<Door>> DrawnDoors(const std::vector<CTrain*>& coaches)
    {
        Device().draws.clear();
        DrawTrains(view, document);
        const auto& origin = view.GetRenderOrigin();
        std::vector<std::vector<Door>> doors(coaches.size());
        for (std::size_t i = 0; i < coaches.size(); ++i)
        {
            float cx = 0.0f, cy = 0.0f, cz = 0.0f;
            coaches[i]->GetCentre(cx, cy, cz);
            const auto body =
                std::ranges::find_if(Device().draws,
                                     [&](const auto& draw) {
                                         return std::hypot(draw.world[3][0] + origin[0] - cx,
                                                           draw.world[3][2] + origin[2] - cy) < 0.01f;
                                     });
            if (body == Device().draws.end())
                continue;
            const auto& frame = body->world;
            const float half = coaches[i]->GetVehicleLength() / 2.0f;
            // The body's across axis in plan, and which way the middle of
            // the oval lies along it.
            const float towardsMiddle = (CentreX - cx) * frame[0][0] + (CentreY - cy) * frame[0][2];
            for (const auto& draw : Device().draws)
            {
                float offset[3];
                for (int k = 0; k < 3; ++k)
                    offset[k] = draw.world[3][k] - frame[3][k];
                const auto component = [&offset](const auto& axis)
                {
                    const float size = std::hypot(axis[0], axis[1], axis[2]);
                    return (offset[0] * axis[0] + offset[1] * axis[1] + offset[2] * axis[2]) / size;
                };
                const float across = component(frame[0]);
                const float along = component(frame[2]);
                if (std::fabs(along) < half && std::fabs(across) > 1.0f && std::fabs(across) < 2.0f)
                    doors[i].push_back({std::fabs(across), (across > 0.0f) == (towardsMiddle > 0.0f), along});
            }
        }
        return doors;
    }
};

} // namespace

// The train calls at the station: as it stands there, each coach's two
// doors on the platform's side push out and slide open towards the coach's
// ends, and shut again before it leaves; the doors on the other side stay
// shut throughout. The coaches are the starter stock as the program ships
// it.
TEST_F(StarterCoachDoorsTest, AtTheStationTheCoachesOpenTheirDoorsOntoThePlatformAndShutThemToLeave)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    CTrain* head = document.GetTrainList().front().get();
    std::vector<CTrain*> coaches;
    for (CTrain* vehicle = head; vehicle != nullptr; vehicle = vehicle->GetNextVehicle())
    {
        if (vehicle->GetLibraryEntry()->GetName().find("Coach") != std::string::npos)
            coaches.push_back(vehicle);
    }
    ASSERT_EQ(coaches.size(), 3u);
    // Looking north from the middle of the oval, the station and the east
    // curve in view.
    view.SetCamera(CentreX + 50.0f, 5.0f, CentreY - 50.0f, 0.0f, 0.0f, 100.0f);
    view.GetDevice()->UpdateProjection();
    view.StartSimulation();

    const auto atStation = [head]
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        head->GetCentre(x, y, z);
        return head->GetSpeed() == 0.0f && std::hypot(x - CentreX, y - StationY) < 1.0f;
    };
    const auto shut = [](const std::vector<Door>& doors)
    {
        return std::ranges::all_of(doors, [](const Door& door)
                                   { return std::fabs(door.out - ShutOut) < Tolerance; });
    };
    // The mean distance of the platform side's doors from the coach's
    // middle along it.
    const auto alongInside = [](const std::vector<Door>& doors)
    {
        float sum = 0.0f;
        int count = 0;
        for (const Door& door : doors)
        {
            if (door.inside)
            {
                sum += std::fabs(door.along);
                ++count;
            }
        }
        return count > 0 ? sum / static_cast<float>(count) : 0.0f;
    };
    constexpr int Ticks = 4000;

    int ticks = 0;
    for (; ticks < Ticks && !atStation(); ++ticks)
    {
        TickAfter(25);
        for (const std::vector<Door>& doors : DrawnDoors(coaches))
        {
            ASSERT_EQ(doors.size(), 4u) << "two doors a side, drawn";
            ASSERT_TRUE(shut(doors)) << "shut on the way in";
        }
    }
    ASSERT_TRUE(atStation()) << "the train calls at the station";
    std::vector<float> shutAlong;
    for (const std::vector<Door>& doors : DrawnDoors(coaches))
        shutAlong.push_back(alongInside(doors));

    // Standing: the platform's doors open wide, then shut again.
    std::vector<bool> opened(coaches.size(), false);
    std::vector<std::vector<Door>> last;
    for (; ticks < Ticks && atStation(); ++ticks)
    {
        TickAfter(25);
        const std::vector<std::vector<Door>> drawn = DrawnDoors(coaches);
        for (std::size_t i = 0; i < coaches.size(); ++i)
        {
            ASSERT_EQ(drawn[i].size(), 4u);
            for (const Door& door : drawn[i])
            {
                if (!door.inside)
                {
                    EXPECT_NEAR(door.out, ShutOut, Tolerance) << "the far side stays shut";
                }
            }
            const bool wide =
                std::ranges::all_of(drawn[i], [](const Door& door)
                                    { return !door.inside || std::fabs(door.out - OpenOut) < Tolerance; });
            // The station's wait closes them again before they have slid
            // all the way.
            if (wide && alongInside(drawn[i]) - shutAlong[i] > Slide / 2.0f)
                opened[i] = true;
        }
        last = drawn;
    }
    ASSERT_FALSE(atStation()) << "the train leaves the station";
    for (std::size_t i = 0; i < coaches.size(); ++i)
        EXPECT_TRUE(opened[i]) << "coach " << i << " opened its doors onto the platform";
    for (const std::vector<Door>& doors : last)
        EXPECT_TRUE(shut(doors)) << "shut before it left";
}
