/*
 * Keeps the document's to-do markers in step with an optional external text file. Adding, deleting
 * and updating a marker each change that file only if one is named and MayWriteToDoFile agrees.
 * The list in memory does not depend on the file: a refused or failed write still leaves the
 * marker added or deleted there.
 */
#include "app/TrackDoc.h"

#include "common/ProgramLog.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "ui/ToDo.h"
#include "ui/ToDoFile.h"

#include <algorithm>

bool cTrackDoc::MayWriteToDoFile()
{
    // A yes is remembered and ends the questions; a no leaves the flag false, so the next change
    // asks again.
    if (toDoFileAllowed_)
        return true;
    // The name came with the layout file: whoever made the layout chose it.
    const std::string question = "This layout keeps its to-do list in the file\n" +
                                 platform::FileNameInText(toDoFilePath_) +
                                 "\n\nWrite the change to that file?";
    toDoFileAllowed_ = platform::ShowMessage(question, platform::MessageButtons::YesNo,
                                             platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
    return toDoFileAllowed_;
}

void cTrackDoc::ReportToDoFileError(const std::string& error)
{
    platform::ShowMessage("The to-do list file could not be written: " + platform::FileNameInText(error),
                          platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

void cTrackDoc::AddToDo(std::unique_ptr<cToDo> marker)
{
    std::string line;
    // The line is taken before the move, after which marker is null.
    marker->WriteLine(line);
    toDoList_.push_back(std::move(marker));
    SetModifiedFlag();
    if (toDoFilePath_.empty() || !MayWriteToDoFile())
        return;
    std::string error;
    if (!RewriteExternalToDoFile(
            toDoFilePath_, [&line](std::string& bytes) { AppendToDoLines(bytes, line); }, &error))
        ReportToDoFileError(error);
}

void cTrackDoc::DeleteToDo(cToDo* marker)
{
    const auto held = std::find_if(toDoList_.begin(), toDoList_.end(),
                                   [marker](const std::unique_ptr<cToDo>& entry) { return entry.get() == marker; });
    if (held == toDoList_.end())
        return;
    std::string error;
    // This must come before the erase below, which destroys the marker that the call runs on.
    if (!toDoFilePath_.empty() && MayWriteToDoFile() && !marker->RemoveFromExternalList(toDoFilePath_, &error))
        ReportToDoFileError(error);
    toDoList_.erase(held);
    SetModifiedFlag();
}

void cTrackDoc::UpdateToDo(const cToDo& marker, int previousValue)
{
    if (toDoFilePath_.empty() || !MayWriteToDoFile())
        return;
    // One replacement of the file: the line as it stood goes, the new one
    // comes at the end.
    std::string previous;
    // A temporary marker with the old value reproduces the line as it was written before the
    // change; position and text are taken as unchanged.
    cToDo(marker.GetX(), marker.GetY(), marker.GetText(), previousValue).WriteLine(previous);
    // WriteLine ends its text with a character that the line to be removed must not carry.
    previous.pop_back();
    std::string line;
    marker.WriteLine(line);
    std::string error;
    if (!RewriteExternalToDoFile(
            toDoFilePath_,
            [&](std::string& bytes)
            {
                RemoveToDoLines(bytes, previous);
                AppendToDoLines(bytes, line);
            },
            &error))
        ReportToDoFileError(error);
}

void cTrackDoc::SetExternalToDoFile(const std::string& path)
{
    // Only going from no file to a named one writes out the markers held so far; switching between
    // two names writes nothing here.
    if (!path.empty() && toDoFilePath_.empty())
    {
        std::string lines;
        for (const std::unique_ptr<cToDo>& marker : toDoList_)
            marker->WriteLine(lines);
        std::string error;
        if (!RewriteExternalToDoFile(
                path, [&lines](std::string& bytes) { AppendToDoLines(bytes, lines); }, &error))
            ReportToDoFileError(error);
    }
    if (path.empty() && !toDoFilePath_.empty())
    {
        platform::CurrentHost().Beep();
        LogDiagnostic("External list error");
    }
    // The same name again (the properties applied unchanged) is no choice of
    // the person's.
    if (path != toDoFilePath_)
        toDoFileAllowed_ = !path.empty();
    // Set last, because the tests above compare against the old name. It is set even if the write
    // failed, so later changes try this file.
    toDoFilePath_ = path;
}

void cTrackDoc::LoadExternalToDoList()
{
    std::string error;
    const std::optional<std::string> bytes = ReadExternalToDoFile(toDoFilePath_, &error);
    if (!bytes)
    {
        platform::ShowMessage("Can't find todo file: " + platform::FileNameInText(toDoFilePath_));
        return;
    }
    // Lines are gathered in a separate list first, so a failed read has returned by now with the
    // markers untouched.
    ToDoList read;
    for (std::string_view line : ToDoFileLines(*bytes))
    {
        if (line.empty())
            continue;
        auto marker = std::make_unique<cToDo>();
        marker->ParseLine(line);
        read.push_back(std::move(marker));
    }
    AppendUnlistedToDos(toDoList_, std::move(read));
}
