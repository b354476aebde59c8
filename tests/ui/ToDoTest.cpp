/*
 * Checks the to-do markers and the external file that can hold them in place of the layout. A
 * marker is written as one line of x, y, value and text and read back from it; a document with
 * such a file keeps it in step as markers are added, changed and deleted. A file set through
 * SetExternalToDoFile is written without a question, while one named by a loaded layout is written
 * only after a yes. The host gives the answers queued for it and records messages and beeps for
 * the tests to read.
 */
#include "ui/ToDo.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{

// The line includes its closing line break, so several can be joined to give the expected content
// of a file.
std::string LineOf(const cToDo& marker)
{
    std::string line;
    marker.WriteLine(line);
    return line;
}

TEST(ToDoLineTest, TextsSurviveTheExternalLine)
{
    struct Case
    {
        const char* name;
        cToDo marker;
        // The coordinates have six decimals, and a line break within the text becomes the byte
        // 0xAC, so that a marker stays on one line. The first three slashes part the fields; later
        // ones belong to the text.
        std::string line;
    };
    const Case cases[] = {
        {"two words on two lines", {100.0f, 200.0f, "Add\nsignal", 0}, "100.000000/200.000000/0/Add\xACsignal\n"},
        {"slashes in the text", {1.5f, 2.25f, "check 1/2 and a/b/", 1}, "1.500000/2.250000/1/check 1/2 and a/b/\n"},
        {"empty text", {3.0f, 4.0f, "", 0}, "3.000000/4.000000/0/\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string line = LineOf(c.marker);
        EXPECT_EQ(line, c.line);
        cToDo read;
        // ParseLine gets the line without its line break, so the last character is cut off.
        read.ParseLine(std::string_view(line).substr(0, line.size() - 1));
        EXPECT_TRUE(read.Equals(c.marker)) << read.GetText();
    }
}

TEST(ToDoListTest, MarkersReadTwiceAreListedOnce)
{
    std::vector<std::unique_ptr<cToDo>> list;
    list.push_back(std::make_unique<cToDo>(0.0f, 5.0f, "Fence", 0));
    std::vector<std::unique_ptr<cToDo>> read;
    // -0.0 compares equal to 0.0, so this is the marker already listed and is dropped.
    read.push_back(std::make_unique<cToDo>(-0.0f, 5.0f, "Fence", 0));
    // Another value makes another marker, so this one is added. Its repeat at the end is then
    // dropped, which shows that markers are also compared with those added in the same call.
    read.push_back(std::make_unique<cToDo>(0.0f, 5.0f, "Fence", 1));
    read.push_back(std::make_unique<cToDo>(std::nanf(""), 5.0f, "Nowhere", 0));
    read.push_back(std::make_unique<cToDo>(std::nanf(""), 5.0f, "Nowhere", 0));
    read.push_back(std::make_unique<cToDo>(0.0f, 5.0f, "Fence", 1));
    AppendUnlistedToDos(list, std::move(read));
    // A place that is no number equals no marker, not even its twin.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->GetValue(), 1);
    EXPECT_EQ(list[2]->GetText(), "Nowhere");
    EXPECT_EQ(list[3]->GetText(), "Nowhere");
}

class ExternalToDoListTest : public ProgramSandbox
{
protected:
    std::unique_ptr<cTrackDoc> doc_ = cTrackDoc::MakeTemporary();
    // Just the path: the file does not exist until a test or the document writes it.
    std::filesystem::path file_ = folder_.Path() / "shared todo.txt";

    // A layout whose to-do list is the external file `path`.
    void LoadLayoutNaming(const std::filesystem::path& path)
    {
        LayoutBytes layout;
        layout.externalToDoList = true;
        layout.toDoFile = path.string();
        platform::Archive archive = platform::Archive::LoadFromMemory(layout.Bytes());
        // With false the archive is read into the document; the tests that store a layout pass
        // true.
        ASSERT_TRUE(doc_->SerializeLayout(archive, false));
    }

    cToDo* Add(float x, float y, const std::string& text)
    {
        doc_->AddToDo(std::make_unique<cToDo>(*doc_, x, y, text));
        // The new marker is the last in the list. The document owns it, so the pointer is good
        // only while the marker stays listed.
        return doc_->GetToDoList().back().get();
    }
};

TEST_F(ExternalToDoListTest, ChosenFileReceivesTheMarkersAndEveryChange)
{
    cToDo* first = Add(10.0f, 20.0f, "Ballast");
    EXPECT_TRUE(doc_->GetCell(10.0f, 20.0f, false)->HasToDoMark());
    EXPECT_FALSE(std::filesystem::exists(file_)) << "no external list yet";

    doc_->SetExternalToDoFile(file_.string());
    const std::string firstLine = LineOf(*first);
    // Setting the file writes the markers the document already has, not just those added later.
    EXPECT_EQ(ReadWholeFile(file_), firstLine);

    cToDo* second = Add(30.0f, 40.0f, "Platform/ramp");
    EXPECT_EQ(ReadWholeFile(file_), firstLine + LineOf(*second));

    // "Done" twice: the line as it first stood, once, at the end.
    for (int toggle = 0; toggle < 2; ++toggle)
    {
        // UpdateToDo is given the value from before the change, because the line in the file still
        // shows that one; it has to be kept before SetValue overwrites it.
        const int previous = second->GetValue();
        second->SetValue(1 - previous);
        doc_->UpdateToDo(*second, previous);
    }
    EXPECT_EQ(ReadWholeFile(file_), firstLine + LineOf(*second));
    // A file set this way is written without asking for leave.
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(ExternalToDoListTest, DeletingTakesOutOnlyTheLinesEqualToTheMarkers)
{
    const cToDo other(5.0f, 6.0f, "Ballast", 0);
    const cToDo gone(7.0f, 8.0f, "Fence", 0);
    const cToDo sameTextOpen(7.0f, 8.0f, "Fence", 1);
    // Five lines, of which the first and fourth are equal and the third differs from them only in
    // its value. The last has no line break.
    WriteWholeFile(file_, LineOf(gone) + LineOf(other) + LineOf(sameTextOpen) + LineOf(gone) + "9/9/0/last");
    LoadLayoutNaming(file_);
    ASSERT_EQ(doc_->GetToDoList().size(), 4u) << "the repeated line is listed once";
    // Queued before the deletion, because the question comes up and is answered within that call.
    host_.ExpectMessage("Write the change", platform::MessageAnswer::Yes);

    doc_->DeleteToDo(doc_->GetToDoList().front().get());

    // Both equal lines are gone. The other lines stay as they stood, so "9/9" is not rewritten
    // with six decimals, but the last one gains the line break it lacked.
    EXPECT_EQ(ReadWholeFile(file_), LineOf(other) + LineOf(sameTextOpen) + "9/9/0/last\n");
    EXPECT_EQ(doc_->GetToDoList().size(), 3u);
}

TEST_F(ExternalToDoListTest, FileNamedByTheLayoutIsWrittenOnlyWithLeave)
{
    const std::string present = LineOf(cToDo(1.0f, 1.0f, "Mine", 0));
    WriteWholeFile(file_, present);
    LoadLayoutNaming(file_);
    ASSERT_EQ(doc_->GetToDoList().size(), 1u);

    // A no holds for this one change: the next marker brings the question up again.
    host_.ExpectMessage("Write the change", platform::MessageAnswer::No);
    Add(2.0f, 2.0f, "Refused");
    EXPECT_EQ(ReadWholeFile(file_), present);

    host_.ExpectMessage("Write the change", platform::MessageAnswer::Yes);
    cToDo* allowed = Add(3.0f, 3.0f, "Allowed");
    cToDo* next = Add(4.0f, 4.0f, "No more questions");
    // After the yes the second marker is written without a question. The refused marker is not
    // added afterwards either.
    EXPECT_EQ(ReadWholeFile(file_), present + LineOf(*allowed) + LineOf(*next));

    // The layout stores the name, not the markers.
    platform::Archive archive = platform::Archive::StoreToMemory();
    doc_->SerializeLayout(archive, true);
    EXPECT_NE(archive.Bytes().find(file_.string()), std::string::npos);
}

TEST_F(ExternalToDoListTest, OnlyRegularFilesAreReadOrWritten)
{
    const std::filesystem::path pipe = folder_.Path() / "pipe";
    // A pipe has a name in the folder as a file has, but opening it for reading normally waits
    // until something writes to it, which would hang the program.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    LoadLayoutNaming(pipe);
    EXPECT_EQ(host_.LastMessage().text, "Can't find todo file: " + pipe.string());
    EXPECT_TRUE(doc_->GetToDoList().empty());

    host_.Clear();
    host_.ExpectMessage("Write the change", platform::MessageAnswer::Yes);
    Add(1.0f, 1.0f, "Into a pipe");
    // The leave given does not help here: the write is refused and reported, and the pipe is not
    // replaced by a regular file.
    EXPECT_NE(host_.LastMessage().text.find("could not be written"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(ExternalToDoListTest, FailedWritesAreReportedAndClearingTheFileBeeps)
{
    const std::filesystem::path unreachable = folder_.Path() / "missing folder" / "todo.txt";
    Add(1.0f, 1.0f, "Ballast");
    doc_->SetExternalToDoFile(unreachable.string());
    EXPECT_NE(host_.LastMessage().text.find("could not be written"), std::string::npos);
    // The failed write does not undo the choice of file.
    EXPECT_EQ(doc_->GetToDoFilePath(), unreachable.string());

    doc_->SetExternalToDoFile("");
    EXPECT_EQ(host_.Beeps(), 1);
    EXPECT_TRUE(doc_->GetToDoFilePath().empty());
    EXPECT_EQ(doc_->GetToDoList().size(), 1u) << "the markers stay, for the layout file";
}

TEST_F(ExternalToDoListTest, ManyMarkersLoadInTimeInProportionToTheirNumber)
{
    // 160 000 markers, every tenth read twice: compared each with each, they
    // took most of a minute.
    constexpr int Count = 160000;
    std::string lines;
    for (int i = 0; i < Count; ++i)
    {
        // A grid of 400 columns, 10 apart: marker 401 stands at (10, 10).
        const cToDo marker(static_cast<float>(i % 400) * 10.0f, static_cast<float>(i / 400) * 10.0f,
                           "marker " + std::to_string(i), i % 2);
        lines += LineOf(marker);
        // These 16 000 extra lines must be dropped again, or the count checked after loading would
        // be 176 000.
        if (i % 10 == 0)
            lines += LineOf(marker);
    }
    WriteWholeFile(file_, lines);
    struct Case
    {
        const char* from;
        std::function<void()> load;
    };
    // Filled at the end of the first round and read in the second, so the cases must keep their
    // order. The function below captures it by reference and therefore sees the stored bytes.
    std::string layout;
    const Case cases[] = {
        {"the external list", [&] { LoadLayoutNaming(file_); }},
        {"the layout file",
         [&]
         {
             platform::Archive archive = platform::Archive::LoadFromMemory(layout);
             ASSERT_TRUE(doc_->SerializeLayout(archive, false));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        // A new document for each round, so that no markers of the round before are counted.
        doc_ = cTrackDoc::MakeTemporary();
        const std::clock_t started = std::clock();
        c.load();
        // Well under a second; processor time, so a busy machine does not
        // count.
        EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 10.0);
        EXPECT_EQ(doc_->GetToDoList().size(), static_cast<std::size_t>(Count));
        // The markers kept in the layout itself, for the second case.
        doc_->SetExternalToDoFile({});
        host_.Clear();
        platform::Archive stored = platform::Archive::StoreToMemory();
        doc_->SerializeLayout(stored, true);
        layout = stored.Bytes();
    }
}

} // namespace
