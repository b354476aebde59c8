#include "editor/LibraryCheck.h"
#include "editor/ModelFile.h"
#include "editor/WorkspaceCommands.h"
#include "editor/WorkspaceTrees.h"
#include "editor/preview/PartMaterials.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/LibraryLists.h"
#include "library/LibraryPaths.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// What the starter library's models need of the program folder the build
// assembles: the model folders and the textures.
constexpr std::array<const char*, 6> LibraryFolders = {"Stock", "Scenery", "Track",
                                                       "OHLE",  "signals", "Textures"};

// The shipped files of the build's program folder, without the compiled
// models other tests may have left there.
void AssembleProgramFolder(const fs::path& to)
{
    const fs::path from = VIREON_PROGRAM_FOLDER;
    for (const char* folder : LibraryFolders)
    {
        fs::create_directories(to / folder);
        for (const auto& item : fs::recursive_directory_iterator(from / folder))
        {
            const fs::path target = to / item.path().lexically_relative(from);
            if (item.is_directory())
                fs::create_directories(target);
            else if (!platform::EqualsNoCase(item.path().extension().string(), ".VRNS"))
                fs::copy_file(item.path(), target);
        }
    }
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    if (path.empty())
        return false;
    const fs::path relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

std::string Stamp(const timespec& time)
{
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

// Every file and folder below `folder` with its modification time and, for
// a file when `withReads`, the time it was last read.
std::vector<std::string> StateOf(const fs::path& folder, bool withReads)
{
    std::vector<std::string> state;
    for (const auto& item : fs::recursive_directory_iterator(folder))
    {
        struct stat status
        {
        };
        EXPECT_EQ(::lstat(item.path().c_str(), &status), 0) << item.path();
        std::string line =
            item.path().lexically_relative(folder).string() + " modified " + Stamp(status.st_mtim);
        if (withReads && S_ISREG(status.st_mode))
            line += " read " + Stamp(status.st_atim);
        state.push_back(line);
    }
    std::sort(state.begin(), state.end());
    return state;
}

// Sets the file's last read an hour before its last change: reading it then
// moves that time on, on a file system that records reads at all.
void AgeReadTime(const fs::path& file)
{
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(file.c_str(), &status), 0) << file;
    const timespec times[2] = {{status.st_mtim.tv_sec - 3600, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// What changed from one state to the other: lines gone ("-") and come ("+").
std::vector<std::string> Changes(const std::vector<std::string>& before,
                                 const std::vector<std::string>& after)
{
    std::vector<std::string> gone;
    std::vector<std::string> come;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(come));
    std::vector<std::string> changes;
    for (const std::string& line : gone)
        changes.push_back("- " + line);
    for (const std::string& line : come)
        changes.push_back("+ " + line);
    return changes;
}

std::string ReadTime(const fs::path& file)
{
    struct stat status
    {
    };
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return Stamp(status.st_atim);
}

// Whether reads of files in `folder` show in their read times: not where the
// file system is mounted without them.
bool ReadsAreRecorded(const fs::path& folder)
{
    const fs::path probe = folder / "probe";
    WriteWholeFile(probe, "probe");
    AgeReadTime(probe);
    const std::string before = ReadTime(probe);
    ReadWholeFile(probe);
    const bool recorded = ReadTime(probe) != before;
    fs::remove(probe);
    return recorded;
}

// The lines of a list the library writes, one a line.
std::vector<std::string> ListedLines(const std::string& list)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < list.size();)
    {
        const std::size_t end = std::min(list.find('\n', start), list.size());
        if (end > start)
            lines.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<cLibraryEntry*> IndexedModels()
{
    std::vector<cLibraryEntry*> models;
    for (const cLibraryIndex* index : {&StockIndex, &SceneryIndex})
    {
        for (const auto& entry : index->GetEntries())
            models.push_back(entry.get());
    }
    return models;
}

std::vector<TreeItem*> ModelItems(TreeItem* item)
{
    std::vector<TreeItem*> items;
    for (; item != nullptr; item = item->NextSibling())
    {
        if (item->HasRecord())
            items.push_back(item);
        for (TreeItem* below : ModelItems(item->FirstChild()))
            items.push_back(below);
    }
    return items;
}

// Vireon, started in `programFolder`: every model its indexes list is read,
// compiled and textured from files of that folder, the compiled model
// written there too.
void ExpectVireonFindsEveryModelIn(const fs::path& programFolder)
{
    platform::ScriptedHost host;
    LoadLibraryLists();
    ASSERT_GT(StockIndex.GetCount(), 0);
    ASSERT_GT(SceneryIndex.GetCount(), 0);
    for (cLibraryEntry* model : IndexedModels())
    {
        SCOPED_TRACE(model->GetName());
        EXPECT_TRUE(IsInside(DiskPathOf(model->GetPath()), programFolder)) << model->GetPath();
        fs::path compiled;
        EXPECT_TRUE(model->ReadCompiledModel(&compiled).has_value());
        EXPECT_TRUE(IsInside(compiled, programFolder)) << compiled;
        std::string textures;
        model->ListTextures(textures);
        for (const std::string& texture : ListedLines(textures))
            EXPECT_TRUE(IsInside(texture, programFolder)) << texture;
    }
    EXPECT_EQ(host.Messages(), std::vector<std::string>());
}

// Leaves the library empty, and read as Vireon reads it, for the next test.
class ProgramFolderCopy : public ::testing::Test
{
protected:
    ~ProgramFolderCopy() override
    {
        UnloadLibrary();
        SetLibraryModelDialect(ModelDialect::Vireon);
    }
};

} // namespace

// A program folder copied elsewhere keeps the index files its original wrote,
// which name the original's models. Both programs started in the copy find
// every model of the starter library there, compile and write there, and
// leave the original as it was: nothing of it changed, and where the file
// system records reads, nothing of it read. The copy works as well once the
// original has been moved away.
TEST_F(ProgramFolderCopy, BothProgramsKeepToTheCopyAndLeaveTheOriginalAlone)
{
    const TemporaryFolder scratch;
    const fs::path original = scratch.Path() / "Vireon";
    const fs::path copy = scratch.Path() / "Vireon copy";
    AssembleProgramFolder(original);
    {
        // The original has been started once, which wrote its index files
        // as the build writes them: naming its models where they lie.
        const ScopedEnvironment home(ProgramFolderVariable, original.string());
        platform::ScriptedHost host;
        LoadLibraryLists();
        UnloadLibrary();
    }
    const std::string stockIndex = ReadWholeFile(original / "Stock Index");
    ASSERT_NE(stockIndex.find(StoredFolderText(original) + "\\Stock\\"), std::string::npos) << stockIndex;
    fs::copy(original, copy, fs::copy_options::recursive);

    const bool readsRecorded = ReadsAreRecorded(scratch.Path());
    for (const auto& item : fs::recursive_directory_iterator(original))
    {
        if (item.is_regular_file())
            AgeReadTime(item.path());
    }
    const std::vector<std::string> untouched = StateOf(original, readsRecorded);

    const ScopedEnvironment home(ProgramFolderVariable, copy.string());
    ExpectVireonFindsEveryModelIn(copy);
    EXPECT_EQ(ReadWholeFile(copy / "Stock Index"), stockIndex) << "the copy scanned itself instead";
    UnloadLibrary();

    {
        SetLibraryModelDialect(ModelDialect::Modelsmithy);
        platform::ScriptedHost host;
        LoadLibraryLists();
        WorkspaceTrees trees = BuildWorkspace();
        for (const auto& tree : trees)
        {
            const std::vector<TreeItem*> items = ModelItems(tree->FirstChild());
            EXPECT_FALSE(items.empty()) << tree->Text();
            for (TreeItem* item : items)
            {
                // The overhead line list's "none" has no file.
                const std::string path = ItemModelPath(*item);
                if (path.empty())
                    continue;
                SCOPED_TRACE(path);
                // What opening the model's text and drawing its preview take.
                EXPECT_TRUE(IsInside(LibraryModelFile(path), copy));
                EXPECT_TRUE(IsInside(LibraryFolder(ModelFolderOf(path)), copy));
                if (const auto* model = std::get_if<cLibraryEntry*>(&item->GetRecord()))
                    (*model)->GetLength();
            }
        }

        std::string error;
        cLibraryCheck check(platform::ProgramFolder());
        ASSERT_TRUE(check.Run(LibraryCheckReportPath(), error)) << error;
        EXPECT_TRUE(fs::exists(copy / "Library Check.htm"));
        EXPECT_EQ(check.GetReport().find("<tr><td>"), std::string::npos) << check.GetReport();

        // A new model in a folder the index names by the original's path.
        TreeItem& stock = *trees[StockCategory];
        TreeItem* folder = stock.FirstChild();
        ASSERT_TRUE(folder != nullptr && folder->IsFolder());
        cWorkspaceCommands commands;
        const fs::path made = commands.NewModel(stock, StockCategory, *folder, "Brake Van", "");
        EXPECT_TRUE(IsInside(made, copy)) << made;
        EXPECT_NE(ReadWholeFile(copy / "Stock Index").find("Brake Van\t"), std::string::npos);
        EXPECT_EQ(host.Messages(), std::vector<std::string>());
        UnloadLibrary();
        SetLibraryModelDialect(ModelDialect::Vireon);
    }

    EXPECT_EQ(Changes(untouched, StateOf(original, readsRecorded)), std::vector<std::string>());
    if (!readsRecorded)
        std::printf("The file system does not record reads: only changes to the original were watched\n");

    fs::rename(original, scratch.Path() / "Vireon moved");
    ExpectVireonFindsEveryModelIn(copy);
    EXPECT_NE(StockIndex.FindModel("Brake Van"), nullptr);
    EXPECT_FALSE(fs::exists(original));
}
