/*
 * Checks how a library entry reads its model from a file on demand, what it gives back afterwards
 * and which other files it finds for the model. The tests write small model files into the
 * fixture's program folder and mostly hand the global indexes a text of name, tab and stored path,
 * so that no folder scan is involved. Some getters read the file on first use while others only
 * report what is there, so the order of the calls is part of what is tested. Lengths in the files
 * are multiplied by 0.03048 to give the values compared.
 */
#include "library/LibraryEntry.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

class LibraryEntryTest : public LibraryFixture
{
};

TEST_F(LibraryEntryTest, AskingOneModelLoadsEveryIndexedModelOfItsFile)
{
    folder_.Write("Stock/abc.stk", "credit Early\n"
                                   "name A\nlength 175\n[end]\n"
                                   "name B\nlength 20\n[end]\n"
                                   "credit Late\nname C\nlength 30\nweight 12 tons\nwheelbase 10\n[end]\n");
    const std::string path = Stored("Stock/abc.stk");
    // B is in the file but not in the index text. It must be passed over while C, which stands
    // after it, is still read.
    ASSERT_TRUE(StockIndex.ReadIndexText("A\t" + path + "\nC\t" + path + "\n"));
    cLibraryEntry* a = StockIndex.FindModel("A");
    cLibraryEntry* c = StockIndex.FindModel("C");

    // This has to stand before the first getter on A, because that getter reads the file and loads
    // C along with A.
    EXPECT_FALSE(c->IsLoaded());
    // 17.5 feet and no weight: half the length in kg, truncated.
    EXPECT_FLOAT_EQ(a->GetLength(), 175 * 0.03048f);
    // 175 * 0.03048 is 5.334, half of that is 2.667, and cutting off the fraction leaves 2.
    EXPECT_EQ(a->GetMassKG(), 2);
    // A has no wheelbase line, so its whole length is given in place of one.
    EXPECT_FLOAT_EQ(a->GetWheelbase(), a->GetLength());
    EXPECT_TRUE(c->IsLoaded());
    EXPECT_FLOAT_EQ(c->Length(), 30 * 0.03048f);
    EXPECT_FLOAT_EQ(c->Wheelbase(), 10 * 0.03048f);
    EXPECT_EQ(a->GetCredit(), "Early");
    EXPECT_EQ(c->GetCredit(), "Late");
    EXPECT_EQ(StockIndex.FindModel("B"), nullptr);
    EXPECT_TRUE(host_.Messages().empty());

    // Unloading forgets what was read; the next read reads the file again.
    folder_.Write("Stock/abc.stk", "name A\nlength 50\n");
    // Without the unload, A would go on giving the length of the first text, since a changed file
    // alone does not make a loaded entry read again.
    a->Unload();
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_FLOAT_EQ(a->GetLength(), 50 * 0.03048f);
}

// A coach drawn part by part reads its door, a model of the same file, when
// it comes to it: the coach, loaded already, keeps the parts being walked.
TEST_F(LibraryEntryTest, ReadingAComponentLeavesTheLoadedModelsOfItsFileAsTheyAre)
{
    folder_.Write("Stock/coach.stk", "name Coach\nlength 100\n"
                                     "fill 0 0 0 0 100 0 0 100 50 0 0 50 40,110,60 =\n[end]\n"
                                     "name Coach Door\ncomponent\n"
                                     "fill 0 0 0 0 9 0 0 9 20 0 0 20 30,85,45 =\n[end]\n");
    const std::string path = Stored("Stock/coach.stk");
    ASSERT_TRUE(StockIndex.ReadIndexText("Coach\t" + path + "\nCoach Door\t" + path + "\n"));
    cLibraryEntry* coach = StockIndex.FindModel("Coach");
    cLibraryEntry* door = StockIndex.FindModel("Coach Door");
    coach->LoadModelFile(true);
    // The address of the first part stands for the whole list. If reading the door rebuilt the
    // coach's parts, a caller in the middle of walking them would be left with a dangling pointer.
    const cModelPart* walked = coach->GetParts().First();
    ASSERT_NE(walked, nullptr);
    // Loading the coach can bring in the door as well, being an indexed model of the same file, so
    // it is unloaded to make the next call really read.
    door->Unload();

    door->LoadModelFile(true);
    EXPECT_EQ(coach->GetParts().First(), walked);
    EXPECT_TRUE(door->IsLoaded());
    EXPECT_NE(door->GetParts().First(), nullptr);
}

TEST_F(LibraryEntryTest, TheBogieWheelbaseIsThatOfTheNamedBogieModel)
{
    folder_.Write("Stock/car.stk", "name Car\nlength 60\nbogie 0 20 0 Truck\n[end]\n"
                                   "name Truck\nlength 10\nwheelbase 8\n[end]\n"
                                   "name Plank\nlength 20\n[end]\n");
    const std::string path = Stored("Stock/car.stk");
    ASSERT_TRUE(StockIndex.ReadIndexText("Car\t" + path + "\nTruck\t" + path + "\nPlank\t" + path + "\n"));
    cLibraryEntry* car = StockIndex.FindModel("Car");
    cLibraryEntry* plank = StockIndex.FindModel("Plank");
    // Neither model has been read yet, so the wheelbase call below has to read the file before it
    // can look for the bogie's model.
    ASSERT_FALSE(car->IsLoaded());

    // The 8 stands only in the text of Truck, so the value cannot come from the car's own length
    // of 60.
    EXPECT_FLOAT_EQ(car->GetBogieWheelbase(), 8 * 0.03048f);
    // The fallback is a plain 1.0 and is not derived from Plank's length of 20.
    EXPECT_EQ(plank->GetBogieWheelbase(), 1.0f) << "no bogie named";
}

TEST_F(LibraryEntryTest, MissingModelFileIsSaidOnceAndLeavesTheDefaults)
{
    // An index text is accepted without looking whether its files exist; the missing file shows
    // only when the model is asked for.
    ASSERT_TRUE(SceneryIndex.ReadIndexText("Shed\t\\nowhere\\shed.stc\n"));
    cLibraryEntry* shed = SceneryIndex.FindModel("Shed");
    EXPECT_EQ(shed->GetLength(), 0.0f);
    EXPECT_EQ(shed->GetMassKG(), 0);
    // Two getters ran before this, and a single message means that the second did not complain
    // about the file again.
    EXPECT_EQ(host_.Messages(), (std::vector<std::string>{"Can't find file \\nowhere\\shed.stc."}));
}

TEST_F(LibraryEntryTest, NamesLookUpTheFirstLineOfTheKeyAndTab)
{
    folder_.Write("Stock/n.stk", "name N\n<names>\nClassName\tx\n  Class\t 47 \n</names>\n"
                                 "<names>\nClass\t 50 \nOther\ty\n</names>\n");
    ASSERT_TRUE(StockIndex.ReadIndexText("N\t" + Stored("Stock/n.stk") + "\n"));
    cLibraryEntry* entry = StockIndex.FindModel("N");
    // The second section replaced the first.
    EXPECT_EQ(entry->LookupName("Class"), "50");
    EXPECT_EQ(entry->LookupName("Other"), "y");
    // Keys are compared with their letter case, and a key that is not there gives an empty string.
    EXPECT_EQ(entry->LookupName("class"), "");
    ASSERT_NE(entry->GetNames(), nullptr);
    // Class and Other make two. Had the sections been merged, ClassName from the first would make
    // it three.
    EXPECT_EQ(entry->GetNames()->size(), 2u);
}

TEST_F(LibraryEntryTest, UnloadingForgetsThePartsAndSectionsAndKeepsTheTexts)
{
    folder_.Write("Stock/t.stk", "credit Maker\nname Tank\ndescription A small tank\n"
                                 "<names>\nClass\t47\n</names>\n<script>\nwhistle\n</script>\n"
                                 "subunit 100 Car\nlamp\nlight 1 2 3 red\n[end]\n");
    ASSERT_TRUE(StockIndex.ReadIndexText("Tank\t" + Stored("Stock/t.stk") + "\n"));
    cLibraryEntry* tank = StockIndex.FindModel("Tank");
    // An entry never read answers as an empty model.
    EXPECT_EQ(tank->GetDescription(), "");
    // These getters do not read the file: the description above is empty although the text has
    // one. GetParam gives back the fallback it was handed.
    EXPECT_EQ(tank->GetNames(), nullptr);
    EXPECT_EQ(tank->GetFirstPart(), nullptr);
    EXPECT_FLOAT_EQ(tank->GetParam(7, 2.5f), 2.5f);

    // This lookup is the call that loads the model, and the checks after it depend on it.
    EXPECT_EQ(tank->LookupName("Class"), "47");
    EXPECT_EQ(tank->GetCredit(), "Maker");
    EXPECT_EQ(tank->GetDescription(), "A small tank");
    EXPECT_EQ(tank->GetScript(), "whistle\n");
    EXPECT_NE(tank->GetFirstPart(), nullptr);
    EXPECT_TRUE(tank->HasSignalLamp());

    // From here on only getters that do not read are used. A LookupName at this point would load
    // the model again and hide what the unload removed.
    tank->Unload();
    EXPECT_EQ(tank->GetNames(), nullptr);
    EXPECT_EQ(tank->GetScript(), "");
    EXPECT_EQ(tank->GetFirstPart(), nullptr);
    EXPECT_FALSE(tank->HasSignalLamp());
    EXPECT_EQ(tank->GetCredit(), "Maker");
    EXPECT_EQ(tank->GetDescription(), "A small tank");
}

TEST_F(LibraryEntryTest, CompiledCacheLiesBesideTheModelWhateverTheModelIsCalled)
{
    folder_.Write("Stock/c.stk", "name C\n");
    std::vector<std::string> compiled;
    // The recorder takes the compiler's place and only notes the model's name. It writes no cache
    // file, so every entry of the loop has to ask for one.
    SetModelCacheCompiler([&](const std::string&, const std::string& name) { compiled.push_back(name); });
    for (const std::string name : {"Coach/Van", "..\\..\\outside", "/etc/passwd"})
    {
        SCOPED_TRACE(name);
        cLibraryEntry entry;
        entry.SetName(name);
        entry.SetPath(Stored("Stock/c.stk"));
        const std::string cache = entry.CompileModelCache();
        // rfind with position 0 can match only at the very start, so this asks whether the path
        // begins with the Stock folder.
        EXPECT_EQ(cache.rfind(Stored("Stock") + "\\", 0), 0u) << cache;
        EXPECT_EQ(cache.find('/'), std::string::npos);
        // The search starts behind the separator that follows the folder. Finding no further
        // backslash means the cache lies directly in Stock, whatever separators or ".." the name
        // had.
        EXPECT_EQ(cache.find('\\', Stored("Stock").size() + 1), std::string::npos);
    }
    EXPECT_EQ(compiled.size(), 3u);

    // A cache of the current version, newer than the model, is kept; one of
    // version 29 is made again.
    compiled.clear();
    cLibraryEntry entry;
    entry.SetName("C");
    entry.SetPath(Stored("Stock/c.stk"));
    const std::filesystem::path cache = folder_.Path() / "Stock/C.VRNS";
    // The second number is how many compiles are expected: none for version 30, one for version
    // 29.
    for (const auto& [version, compiles] : {std::pair{30, 0u}, std::pair{29, 1u}})
    {
        compiled.clear();
        // The version is the fifth byte, straight after the four letters.
        const char bytes[8] = {'V', 'R', 'N', 'S', static_cast<char>(version), 0, 0, 0};
        WriteWholeFile(cache, std::string(bytes, sizeof bytes));
        // The cache is dated ten seconds after the model, so that its age never calls for a
        // compile and the version alone decides. Two files written one after the other could
        // otherwise carry the same time.
        std::filesystem::last_write_time(cache,
                                         std::filesystem::last_write_time(folder_.Path() / "Stock/c.stk") +
                                             std::chrono::seconds(10));
        entry.CompileModelCache();
        EXPECT_EQ(compiled.size(), compiles) << version;
    }
    // The recorder refers to the local vector compiled, so it must be taken out before the test
    // ends or a later compile would write to a dead object.
    SetModelCacheCompiler(nullptr);
}

TEST_F(LibraryEntryTest, TexturesAreFoundBesideTheModelThenInTheTexturesFolder)
{
    folder_.Write("Stock/brick.bmp", "B");
    folder_.Write("Textures/roof.tga", "R");
    // This file lies one level above the model's folder, just where "..\\secret" leads. It exists
    // so that the case fails if the step upwards is followed.
    folder_.Write("secret.bmp", "S");
    const std::string model = Stored("Stock/house.stc");
    struct Case
    {
        std::string name;
        std::string found;
    };
    // A texture that is found gives its path on disk, in any letter case asked for. Otherwise the
    // name comes back in lower case with ".bmp" added, as "Missing" gives "missing.bmp".
    const std::vector<Case> cases = {
        {"Brick", (folder_.Path() / "Stock/brick.bmp").string()},
        {"Roof.TGA", (folder_.Path() / "Textures/roof.tga").string()},
        {"Missing", "missing.bmp"},
        {"..\\secret", "..\\secret.bmp"},
        {"/etc/hosts", "/etc/hosts.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both sides are normalised as text only, so differences in how the same path is spelled
        // do not count.
        EXPECT_EQ(std::filesystem::path(cLibraryEntry::FindTextureFile(c.name, model)).lexically_normal(),
                  std::filesystem::path(c.found).lexically_normal());
    }
}

TEST_F(LibraryEntryTest, LampSectionAndSubUnitsComeWithTheModel)
{
    folder_.Write("Stock/unit.stk", "name Twin\nsubunit 100 Car\nsubunit 300 !Car\nlength 40\n"
                                    "lamp\nlight 1 2 3 red\n[end]\n"
                                    "name Car\nlength 20\n[end]\n");
    const std::string path = Stored("Stock/unit.stk");
    ASSERT_TRUE(StockIndex.ReadIndexText("Twin\t" + path + "\nCar\t" + path + "\n"));
    cLibraryEntry* twin = StockIndex.FindModel("Twin");

    struct SubUnit
    {
        std::string model;
        float offset;
        bool reversed;
    };
    std::vector<SubUnit> attached;
    // The callback gets the model's name without its "!", which arrives as the reversed flag, and
    // the offset already converted: 300 becomes 9.144.
    twin->AttachSubUnits(
        [&](const std::string& model, float offset, bool reversed) {
            attached.push_back({model, offset, reversed});
        });
    ASSERT_EQ(attached.size(), 2u);
    // The parts are kept in the reverse order of the text.
    EXPECT_EQ(attached[0].model, "Car");
    EXPECT_FLOAT_EQ(attached[0].offset, 300 * 0.03048f);
    EXPECT_TRUE(attached[0].reversed);
    EXPECT_EQ(attached[1].model, "Car");
    EXPECT_FLOAT_EQ(attached[1].offset, 100 * 0.03048f);
    EXPECT_FALSE(attached[1].reversed);

    ASSERT_TRUE(twin->HasSignalLamp());
    // The lamp's text begins after the "lamp" line and stops before "[end]".
    EXPECT_EQ(twin->GetLamp()->text, "light 1 2 3 red\n");
    // The lamp belongs to Twin alone, although Car was read from the same file.
    EXPECT_FALSE(StockIndex.FindModel("Car")->HasSignalLamp());
    twin->Unload();
    EXPECT_FALSE(twin->HasSignalLamp());
}

TEST_F(LibraryEntryTest, UsedModelsAndTexturesAreListedOnceEach)
{
    // The loco places a bogie twice and a chimney from the scenery library
    // that places the loco back; each is listed once and the loop ends.
    folder_.Write("Stock/loco.stk", "name Loco\nskin \"Green\"\ninclude 0 0 0 Bogie\ninclude 0 10 0 !bogie\n"
                                    "include 0 5 0 Chimney\ninclude 0 6 0 Nowhere\n[end]\n"
                                    "name Bogie\nfill 0 0 0 1 0 0 1 1 0 0 1 0 \"Wheel\"\n[end]\n");
    folder_.Write("Stock/green.bmp", "G");
    folder_.Write("Textures/wheel.bmp", "W");
    folder_.Write("Scenery/chimney.stc", "name Chimney\ninclude 0 0 0 Loco\n[end]\n");
    const std::string loco = Stored("Stock/loco.stk");
    ASSERT_TRUE(StockIndex.ReadIndexText("Loco\t" + loco + "\nBogie\t" + loco + "\n"));
    ASSERT_TRUE(SceneryIndex.ReadIndexText("Chimney\t" + Stored("Scenery/chimney.stc") + "\n"));
    // Loads the loco's file before the listing, so the walk meets models that are loaded already
    // as well as the chimney, which is not.
    StockIndex.FindModel("Bogie")->LoadModelFile(true);

    std::string models;
    std::string textures;
    StockIndex.FindModel("Loco")->ListUsedModels(models, textures);
    // "!bogie" counts as Bogie in spite of its mark and its small letter. Nowhere is in no index
    // and is left out.
    EXPECT_EQ(models, "\r\nChimney\t\\Scenery\\chimney.stc"
                      "\r\nLoco\t\\Stock\\loco.stk"
                      "\r\nBogie\t\\Stock\\loco.stk");
    const std::string green = (folder_.Path() / "Stock/green.bmp").string();
    const std::string wheel = (folder_.Path() / "Textures/wheel.bmp").string();
    EXPECT_EQ(textures, green + "\n" + wheel + "\n");
}

TEST_F(LibraryEntryTest, IncludedScriptsAreListedBesideTheModelOrInTheScriptsFolder)
{
    // The keyword is taken in any letter case and blanks inside the quotes are dropped. The
    // repeated name, the path with "..", the one with a leading slash and the unclosed quote add
    // nothing to the list.
    folder_.Write("Stock/loco.stk", "name Loco\n"
                                    "IncludeScript \" own.txt \"\n"
                                    "includescript \"shared.txt\"\n"
                                    "includescript \"own.txt\"\n"
                                    "includescript \"..\\..\\etc\\passwd\"\n"
                                    "includescript \"/etc/passwd\"\n"
                                    "includescript \"unclosed\n[end]\n");
    folder_.Write("Stock/own.txt", "x");
    cLibraryEntry entry;
    entry.SetPath(Stored("Stock/loco.stk"));
    std::string list;
    entry.ListIncludedScripts(list);
    // shared.txt was never written. A name not found beside the model is listed under the scripts
    // folder whether or not it exists there.
    EXPECT_EQ(list, "\r\n" + Stored("Stock/own.txt") + "\r\n" + Stored("scripts/shared.txt"));
}

TEST_F(LibraryEntryTest, SoundFilesFollowTheSchemeAndItsNumberedWaves)
{
    folder_.Write("Stock/loco.stk", "name Loco\n  Sound Diesel.txt \nsound ..\\outside.txt\n[end]\n");
    folder_.Write("sound/diesel.txt", "<sound>\n"
                                      "<set>Engine</set>\n"
                                      "  <HORN>horn</horn>\n"
                                      "<release><select>brake</select></release>\n"
                                      "<other>ignored</other>\n"
                                      "<set>../../escape</set>\n"
                                      "</sound>\n");
    // engine2 is left out so that engine3 lies behind a gap, and brake has a numbered wave but no
    // plain one. ignored.wav exists to show that the tag around its name, not a missing file,
    // keeps it off the list.
    for (const char* wave : {"engine.wav", "engine0.wav", "engine1.wav", "engine3.wav", "brake0.wav",
                             "ignored.wav", "horn1.wav"})
        folder_.Write(std::string("sound/") + wave, "RIFF");
    cLibraryEntry entry;
    entry.SetPath(Stored("Stock/loco.stk"));
    std::string list;
    entry.ListSoundFiles(list);
    // Numbering stops at the first missing file: no engine3, no horn1.
    EXPECT_EQ(list, "\r\n\\sound\\diesel.txt"
                    "\r\n\\sound\\engine.wav\r\n\\sound\\engine0.wav\r\n\\sound\\engine1.wav"
                    "\r\n\\sound\\brake0.wav");
}

} // namespace
