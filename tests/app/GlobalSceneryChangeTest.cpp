/*
 * Renames scenery types through a list of old and new names and reads the results back from the
 * document's type table.
 */
#include "app/TrackDoc.h"
#include "terrain/SceneryTypeTable.h"

#include <gtest/gtest.h>

TEST(GlobalSceneryChangeTest, EveryTypeOfAnOldNameTakesTheNewOne)
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    cSceneryTypeTable& types = *document->GetSceneryTypeTable();
    const int barn = types.FindOrAdd("Barn");
    const int shed = types.FindOrAdd("Shed");
    document->SetModifiedFlag(false);

    // The old name matches Barn whatever its case, and Mill, which has no type here, is passed
    // over.
    document->GlobalSceneryChange("barn>Cottage, Mill>Tower");
    std::string name;
    types.GetName(name, barn);
    EXPECT_EQ(name, "Cottage");
    types.GetName(name, shed);
    EXPECT_EQ(name, "Shed");
    EXPECT_TRUE(document->IsModified());

    // An entry without a new name changes nothing.
    document->GlobalSceneryChange("Shed> ");
    types.GetName(name, shed);
    EXPECT_EQ(name, "Shed");
}
