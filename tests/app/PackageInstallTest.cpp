#include "app/PackageInstall.h"

#include "app/LayoutPackage.h"
#include "app/TrackDoc.h"
#include "tests/app/PackageFixture.h"
#include "trains/Train.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

// Whole seconds, even, as zip times keep them.
constexpr std::time_t PackageTime = 1600000000;

void SetModified(const std::filesystem::path& file, std::time_t time)
{
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class PackageInstallTest : public PackageFixture
{
protected:
    // A package of the layout Demo.trk3 with the list and files given.
    std::filesystem::path MakePackage(const std::string& list,
                                      const std::map<std::string, std::string>& files)
    {
        const std::filesystem::path package = elsewhere_.Path() / "Demo.TRP";
        platform::ZipWriter zip(package);
        zip.AddBytes("Demo.trk3", "packaged layout", PackageTime);
        for (const auto& [name, bytes] : files)
            zip.AddBytes(name, bytes, PackageTime);
        zip.AddBytes("package.lst", "1\r\n\\home\\someone\\layouts\\Demo.trk3\r\n" + list, PackageTime);
        zip.Close();
        return package;
    }

    std::string IndexText() const { return ReadWholeFile(programFolder_ / "Stock Index"); }
};

TEST_F(PackageInstallTest, EveryFileIsComparedWithTheInstalledCopy)
{
    SetModified(WriteProgramFile("Stock/Locos/Loco.stk", "name Loco\n"), PackageTime - 60);
    SetModified(WriteProgramFile("Textures/same.bmp", "S"), PackageTime + 1);
    SetModified(WriteProgramFile("Textures/newer.bmp", "N"), PackageTime + 60);
    LoadLibrary();
    const std::filesystem::path package = MakePackage(
        "Stock\r\n\\stock\\locos\\loco.stk\r\n\\stock\\new\\tender.stk\r\n"
        "###\r\nTexture\r\n\\textures\\same.bmp\r\n\\textures\\newer.bmp\r\n<document>/panel.bmp\r\n"
        "\\..\\..\\evil.bmp\r\n<document>/..\\evil.bmp\r\n",
        {{"loco.stk", "L"}, {"same.bmp", "S"}, {"newer.bmp", "N"}, {"panel.bmp", "P"}});

    const PackageListing listing = ReadPackageListing(package);

    EXPECT_EQ(listing.layoutName, "Demo.trk3");
    ASSERT_EQ(listing.categories.size(), 2u);
    EXPECT_EQ(listing.categories[0].title, "Stock");
    EXPECT_EQ(listing.categories[1].title, "Texture");
    std::vector<std::pair<std::string, bool>> shown;
    for (const PackageCategoryItems& category : listing.categories)
    {
        for (const PackageItem& item : category.items)
            shown.emplace_back(item.Text(), item.IsOffered());
    }
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Replace: Stock\\Locos\\Loco.stk", true},
        {"NEW: \\stock\\new\\tender.stk", true},
        // Zip times are kept in steps of two seconds.
        {"Same: textures\\same.bmp", false},
        {"Older: textures\\newer.bmp", false},
        {"NEW: <document>/panel.bmp", true},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(listing.refused, (std::vector<std::string>{"\\..\\..\\evil.bmp", "<document>/..\\evil.bmp"}));
}

// A program folder copied from elsewhere keeps the original's paths in its
// index: an installed model still replaces the one of this library.
TEST_F(PackageInstallTest, AModelIndexedUnderAnotherInstallationsPathIsReplacedWhereItLies)
{
    SetModified(WriteProgramFile("Stock/Locos/Loco.stk", "name Loco\n"), PackageTime - 60);
    WriteProgramFile("Stock Index",
                     "Loco\t" + StoredPathText(elsewhere_.Path() / "program/Stock/Locos/Loco.stk") + "\n");
    const std::filesystem::path package =
        MakePackage("Stock\r\n\\stock\\packed\\loco.stk\r\n", {{"loco.stk", "L"}});

    const PackageListing listing = ReadPackageListing(package);

    ASSERT_EQ(listing.categories.size(), 1u);
    ASSERT_EQ(listing.categories[0].items.size(), 1u);
    EXPECT_EQ(listing.categories[0].items[0].Text(), "Replace: Stock\\Locos\\Loco.stk");
}

TEST_F(PackageInstallTest, ChosenFilesGoIntoTheLibraryAndNewModelsIntoItsIndex)
{
    SetModified(WriteProgramFile("Stock/Locos/Loco.stk", "name Loco\n"), PackageTime - 60);
    LoadLibrary();
    const std::string indexBefore = IndexText();
    const std::filesystem::path package =
        MakePackage("Stock\r\n\\stock\\locos\\loco.stk\r\n\\stock\\new\\tender.stk\r\n###\r\nTexture\r\n<"
                    "document>/panel.bmp\r\n",
                    {{"loco.stk", "name Loco\nlength 20\n"},
                     {"tender.stk", "name Tender // coal\n"},
                     {"panel.bmp", "P"}});
    const PackageListing listing = ReadPackageListing(package);
    std::vector<PackageItem> chosen;
    for (const PackageCategoryItems& category : listing.categories)
        chosen.insert(chosen.end(), category.items.begin(), category.items.end());

    const PackageInstallation installation = InstallPackageItems(package, listing.layoutName, chosen);

    EXPECT_TRUE(installation.failures.empty());
    EXPECT_EQ(installation.layout, programFolder_ / "Packaged Layouts/Demo.trk3");
    EXPECT_EQ(ReadWholeFile(installation.layout), "packaged layout");
    EXPECT_EQ(ReadWholeFile(programFolder_ / "Stock/Locos/Loco.stk"), "name Loco\nlength 20\n");
    EXPECT_EQ(ReadWholeFile(programFolder_ / "Stock/new/tender.stk"), "name Tender // coal\n");
    EXPECT_EQ(ReadWholeFile(programFolder_ / "Packaged Layouts/panel.bmp"), "P");
    EXPECT_TRUE(installation.stockInstalled);
    EXPECT_FALSE(installation.sceneryInstalled);
    // The replaced model is listed already; the new folder's block goes at
    // the end.
    EXPECT_EQ(IndexText(), indexBefore + "NODE\n" + Stored("Stock") + "\\new\nTender\t" +
                               Stored("Stock/new/tender.stk") + "\nEnd NODE\n");
    StockIndex.Load();
    ASSERT_NE(StockIndex.FindModel("Tender"), nullptr);
    EXPECT_EQ(StockIndex.FindModel("Tender")->GetPath(), Stored("Stock/new/tender.stk"));
}

TEST_F(PackageInstallTest, ModelsOfAListedFolderGoIntoItsBlock)
{
    const std::string index = "Loose\t" + Stored("Stock/loose.stk") + "\nNODE\n" + Stored("Stock/Locos") +
                              "\nLoco\t" + Stored("Stock/Locos/Loco.stk") + "\nEnd NODE\n";
    WriteProgramFile("Stock Index", index);
    const std::filesystem::path tank = WriteProgramFile(
        "Stock/Locos/Tank.stk", "name Tank # saddle\n  NAME Tank B\nnamed Not a model\nname \n");

    AddToLibraryIndex("stock\\locos", tank);

    EXPECT_EQ(IndexText(), "Loose\t" + Stored("Stock/loose.stk") + "\nNODE\n" + Stored("Stock/Locos") +
                               "\nTank\t" + Stored("Stock/Locos/Tank.stk") + "\nTank B\t" +
                               Stored("Stock/Locos/Tank.stk") + "\nLoco\t" + Stored("Stock/Locos/Loco.stk") +
                               "\nEnd NODE\n");
}

// A "#" before a name in the index marks a hidden model: a model whose own
// name begins with "#" is written so that it reads back shown, by its name.
TEST_F(PackageInstallTest, AModelNamedWithALeadingHashIsListedShownAfterARestart)
{
    WriteProgramFile("Stock Index", "NODE\n" + Stored("Stock/Locos") + "\nEnd NODE\n");
    const std::string model = ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                            "library_index-package-install-lists-model-named-hash-5-tank-as-"
                                            "hidden-5-tank.stk");
    const std::filesystem::path tank = WriteProgramFile("Stock/Locos/Tank.stk", model);

    AddToLibraryIndex("stock\\locos", tank);

    StockIndex.Load();
    const cLibraryEntry* entry = StockIndex.FindModel("#5 Tank");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "#5 Tank");
    EXPECT_EQ(entry->hidden, 0);
    EXPECT_EQ(entry->GetPath(), Stored("Stock/Locos/Tank.stk"));
    EXPECT_EQ(StockIndex.FindModel("5 Tank"), nullptr);
    // Entered once, as a scan of the library enters it.
    const std::string index = IndexText();
    EXPECT_EQ(index, "NODE\n" + Stored("Stock/Locos") + "\n #5 Tank\t" + Stored("Stock/Locos/Tank.stk") +
                         "\nEnd NODE\n");
    AddToLibraryIndex("stock\\locos", tank);
    EXPECT_EQ(IndexText(), index);
}

// A package the program made of a layout whose train takes a locomotive
// with sounds and a coach of the second library installs whole into another
// program folder.
TEST_F(PackageInstallTest, APackageTheProgramMadeInstallsWhole)
{
    WriteProgramFile("Stock/Locomotives/Loco.stk", "name Loco\nsound diesel.txt\n[end]\n");
    WriteProgramFile("sound/diesel.txt", "<set>Engine</set>\n<horn>horn</horn>\n");
    WriteProgramFile("sound/engine.wav", "RIFF engine");
    WriteProgramFile("sound/horn0.wav", "RIFF horn");
    WriteProgramFile("XPL/Stock/Coaches/Coach.stk", "name Coach\n[end]\n");
    LoadLibrary();
    auto document = cTrackDoc::MakeTemporary();
    CTrain* loco =
        document->AddTrain(std::make_unique<CTrain>(document.get(), "Loco", 1000.0f, 1000.0f, 20.0f));
    auto* coach = new CTrain(document.get(), "Coach", 1000.0f, 1000.0f, 20.0f);
    loco->SetNextVehicle(coach);
    coach->SetPrevVehicle(loco);
    const std::filesystem::path layout = elsewhere_.Write("Layouts/Line.trk3", "layout");
    const std::filesystem::path package = elsewhere_.Path() / "Layouts/Line.TRP";
    ASSERT_TRUE(WritePackage(layout.string(), ListLayoutItems(*document), package).empty());

    TemporaryFolder otherProgram;
    const ScopedEnvironment home("VIREON_HOME", otherProgram.Path().string());
    const PackageListing listing = ReadPackageListing(package);
    EXPECT_TRUE(listing.refused.empty()) << listing.refused.front();
    std::vector<PackageItem> chosen;
    for (const PackageCategoryItems& category : listing.categories)
        chosen.insert(chosen.end(), category.items.begin(), category.items.end());
    const PackageInstallation installation = InstallPackageItems(package, listing.layoutName, chosen);

    EXPECT_TRUE(installation.failures.empty());
    EXPECT_EQ(chosen.size(), 5u);
    for (const auto& [file, bytes] :
         {std::pair{"stock/locomotives/loco.stk", "name Loco\nsound diesel.txt\n[end]\n"},
          {"xpl/stock/coaches/coach.stk", "name Coach\n[end]\n"},
          {"sound/diesel.txt", "<set>Engine</set>\n<horn>horn</horn>\n"},
          {"sound/engine.wav", "RIFF engine"},
          {"sound/horn0.wav", "RIFF horn"}})
        EXPECT_EQ(ReadWholeFile(otherProgram.Path() / file), bytes) << file;
    EXPECT_EQ(ReadWholeFile(installation.layout), "layout");
}

TEST_F(PackageInstallTest, NothingIsWrittenThroughALinkOutOfTheLibrary)
{
    const std::filesystem::path outside = elsewhere_.Path() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, programFolder_ / "Textures");
    const std::filesystem::path package =
        MakePackage("Stock\r\n###\r\nTexture\r\n\\textures\\grass.bmp\r\n", {{"grass.bmp", "G"}});
    const PackageListing listing = ReadPackageListing(package);

    const PackageInstallation installation =
        InstallPackageItems(package, listing.layoutName, listing.categories.at(1).items);

    ASSERT_EQ(installation.failures.size(), 1u);
    EXPECT_NE(installation.failures[0].find("outside the library"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_EQ(ReadWholeFile(installation.layout), "packaged layout");
}

TEST_F(PackageInstallTest, ALayoutChangedSinceItWasInstalledIsKeptWhenThePersonSaysSo)
{
    const std::filesystem::path installed = WriteProgramFile("Packaged Layouts/Demo.trk3", "my changes");
    SetModified(installed, PackageTime + 3600);
    const std::filesystem::path package = MakePackage("Stock\r\n", {});
    host_.ExpectMessage("changed since it was installed", platform::MessageAnswer::No);

    const PackageInstallation installation = InstallPackageItems(package, "Demo.trk3", {});

    EXPECT_EQ(installation.layout, installed);
    EXPECT_EQ(ReadWholeFile(installed), "my changes");
}

TEST_F(PackageInstallTest, APackageWithoutListOrLayoutInstallsNothing)
{
    const std::filesystem::path package = elsewhere_.Path() / "Bare.TRP";
    platform::ZipWriter zip(package);
    zip.AddBytes("readme.txt", "hello", PackageTime);
    zip.Close();

    const PackageListing listing = ReadPackageListing(package);
    EXPECT_TRUE(listing.categories.empty());
    EXPECT_TRUE(InstallPackageItems(package, listing.layoutName, {}).layout.empty());
    EXPECT_THROW(ReadPackageListing(elsewhere_.Path() / "missing.TRP"), platform::ZipError);
}

} // namespace

// Hostile packages, installed with every offered item ticked into a program
// folder that holds the program, its index, a layout changed since it was
// installed, another layout (its name spelt in capitals and small letters,
// as a package list never spells it) and a link to a folder outside.
// A file below the program folder and what it holds afterwards: its bytes,
// or, for a file too large to keep in the parameters every test process
// registers, its length in zero bytes.
struct ExpectedFile
{
    std::string path;
    std::string bytes;
    std::size_t zeroBytes = 0;
};

struct HostilePackage
{
    const char* file;
    // The questions the person answers No to.
    std::vector<std::string> questions;
    std::vector<ExpectedFile> expected;
    // Entries that are refused while the listing is read.
    std::size_t refused = 0;
};

class HostilePackageTest : public PackageFixture, public ::testing::WithParamInterface<HostilePackage>
{
};

TEST_P(HostilePackageTest, InstallsOnlyWhatItListsWhereItBelongs)
{
    const HostilePackage& param = GetParam();
    const std::filesystem::path executable = WriteProgramFile("vireon", "the program");
    std::filesystem::permissions(executable, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    WriteProgramFile("Packaged Layouts/Demo.trk3", "my changes");
    WriteProgramFile("Packaged Layouts/Other.trk3", "another layout");
    const std::filesystem::path outside = elsewhere_.Path() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(programFolder_ / "Textures");
    std::filesystem::create_directory_symlink(outside, programFolder_ / "Textures" / "linked");
    LoadLibrary();
    const std::string index = ReadWholeFile(programFolder_ / "Stock Index");
    const auto fileCount = [this]
    {
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(programFolder_))
            files += entry.is_regular_file() ? 1 : 0;
        return files;
    };
    const std::size_t filesBefore = fileCount();
    for (const std::string& question : param.questions)
        host_.ExpectMessage(question, platform::MessageAnswer::No);
    const std::filesystem::path package =
        std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / param.file;

    const std::clock_t started = std::clock();
    const PackageListing listing = ReadPackageListing(package);
    std::vector<PackageItem> chosen;
    for (const PackageCategoryItems& category : listing.categories)
    {
        for (const PackageItem& item : category.items)
        {
            if (item.IsOffered())
                chosen.push_back(item);
        }
    }
    const PackageInstallation installation = InstallPackageItems(package, listing.layoutName, chosen);

    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 10.0);
    EXPECT_EQ(listing.refused.size(), param.refused);
    EXPECT_TRUE(installation.refusal.empty());
    EXPECT_EQ(ReadWholeFile(executable), "the program");
    EXPECT_EQ(ReadWholeFile(programFolder_ / "Stock Index"), index);
    EXPECT_EQ(ReadWholeFile(programFolder_ / "Packaged Layouts/Demo.trk3"), "my changes");
    EXPECT_EQ(ReadWholeFile(programFolder_ / "Packaged Layouts/Other.trk3"), "another layout");
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    for (const ExpectedFile& file : param.expected)
    {
        const std::string bytes = file.zeroBytes != 0 ? std::string(file.zeroBytes, '\0') : file.bytes;
        EXPECT_EQ(ReadWholeFile(programFolder_ / file.path), bytes) << file.path;
    }
    // The files expected and nothing else.
    EXPECT_EQ(fileCount(), filesBefore + param.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Reproducers, HostilePackageTest,
    ::testing::Values(
        HostilePackage{
            "package-replaces-program-executable-and-index.TRP", {"changed since it was installed"}, {}, 2},
        HostilePackage{"package-document-item-overwrites-other-files.TRP",
                       {"changed since it was installed", "Other.trk3"},
                       {{"Packaged Layouts/panel.bmp", "OVERWRITTEN"}},
                       0},
        HostilePackage{
            "package-document-item-replaces-changed-layout.TRP", {"changed since it was installed"}, {}, 1},
        HostilePackage{"package-hang-2000-folder-levels.TRP", {"changed since it was installed"}, {}, 1},
        // The list spells the layout in small letters: the same layout.
        HostilePackage{"package-lower-case-layout-name-replaces-changed-layout.TRP",
                       {"changed since it was installed"},
                       {},
                       0},
        // One item serves one entry: the other fifteen have none.
        HostilePackage{"package-one-entry-extracted-16-times-512MiB.TRP",
                       {"changed since it was installed"},
                       {{"Textures/d00/big.bmp", "", 32 * 1024 * 1024}},
                       0},
        HostilePackage{"package-same-bare-name-installs-one-content-everywhere.TRP",
                       {"changed since it was installed"},
                       {{"Textures/keep.bmp", "LOWER"}, {"Textures/tex.bmp", "SECOND"}},
                       0}),
    [](const ::testing::TestParamInfo<HostilePackage>& info)
    {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
