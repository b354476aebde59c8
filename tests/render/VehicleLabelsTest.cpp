/*
 * Checks that a vehicle's values replace the keywords of a label template, and that the plate
 * texture made from the filled template is kept until one of those values changes.
 */
#include "render/VehicleLabels.h"

#include "tests/render/RecordingDirectX.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

namespace
{

TEST(VehicleLabelsTest, TheTemplatesWordsBecomeTheVehiclesValues)
{
    CTrain vehicle;
    vehicle.SetNumber("D1001");
    // The route's own value contains the word number and must come out intact, capitals included,
    // though the template around it is lowered, as Arial becomes arial. No name is set, so that
    // keyword leaves empty braces.
    vehicle.SetRoute("Number Route");
    vehicle.SetDestination("Ash");
    struct Case
    {
        const char* labelTemplate;
        const char* filled;
    } const cases[] = {
        {"<number 1 2 64.2/9.9.9:0>", "<{D1001} 1 2 64.2/9.9.9:0>"},
        {"<NUMBER 1 2 64.2 Arial/9.9.9:0>", "<{D1001} 1 2 64.2 arial/9.9.9:0>"},
        {"<route 1 2 8.0/1.1.1:0><destination 1 2 8.0/1.1.1:1>", "<{Number Route} 1 2 8.0/1.1.1:0><{Ash} 1 2 8.0/1.1.1:1>"},
        {"<name 1 2 8.0/1.1.1:0>", "<{} 1 2 8.0/1.1.1:0>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillVehicleLabel(c.labelTemplate, vehicle), c.filled) << c.labelTemplate;
}

class VehicleLabelTextureTest : public RecordingDirectX
{
};

TEST_F(VehicleLabelTextureTest, APlateIsMadeAgainForANewNumberOrRoute)
{
    const std::string plate = "<number 1 2 64.2/9.9.9:0><route 1 2 64.2/9.9.9:1>";
    CTrain vehicle;
    vehicle.SetNumber("4472");
    vehicle.SetRoute("Express");
    const int first = VehicleLabelTexture(*directX, vehicle, plate);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Cache().GetName(first), "#FF02FF4472020000000000Express020000000000");
    EXPECT_EQ(VehicleLabelTexture(*directX, vehicle, plate), first) << "kept while nothing changes";

    // Only the number changes here and only the route below. The texture's name carries both
    // values, so each change must give a new name while the other value stays in it.
    vehicle.SetNumber("60103");
    const int renumbered = VehicleLabelTexture(*directX, vehicle, plate);
    EXPECT_NE(renumbered, first);
    EXPECT_EQ(Cache().GetName(renumbered), "#FF02FF60103020000000000Express020000000000");
    vehicle.SetRoute("Local");
    EXPECT_EQ(Cache().GetName(VehicleLabelTexture(*directX, vehicle, plate)),
              "#FF02FF60103020000000000Local020000000000");
}

} // namespace
