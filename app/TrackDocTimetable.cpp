/*
 * Connects the document to its timetable: lookups and route renames go to the held cTimetable, and
 * text files carry it out and in. The two On... handlers ask for a file name and pass it to the
 * export or import method, which does the work and reports failure. The document may hold no
 * timetable, so the pointer is tested before each use.
 */
#include "app/TrackDoc.h"

#include "features/Feature.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "platform/core/Strings.h"

#include <fstream>

namespace
{

platform::FileDialogRequest TimetableFileRequest(const std::string& title)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = "Text Files (*.txt)|*.txt";
    request.defaultExtension = "txt";
    request.startFolder = platform::ProgramFolder().string();
    return request;
}

void SayCannotOpen(const std::string& file)
{
    platform::ShowMessage("Can't open file " + platform::FileNameInText(file));
}

} // namespace

bool cTrackDoc::TimetableAllows(const cFeature& feature, const std::string& route) const
{
    return timetable_ && timetable_->HasEntry(route, feature.GetLabel());
}

bool cTrackDoc::RenameTimetableRoute(const std::string& from, const std::string& to)
{
    return timetable_ && timetable_->Rename(from, to);
}

std::string cTrackDoc::GetTimetableText(const CTrain& train) const
{
    return timetable_ ? timetable_->GetText(train.GetRoute()) : std::string();
}

bool cTrackDoc::ExportTimetable(const std::string& file)
{
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    if (out && timetable_)
        timetable_->WriteText(out);
    // Flushing first brings out late write errors, so a failed open, write or flush ends in the
    // message.
    if (out.flush())
        return true;
    SayCannotOpen(file);
    return false;
}

bool cTrackDoc::ImportTimetable(const std::string& file)
{
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    auto imported = std::make_unique<cTimetable>("");
    if (in)
        imported->ReadText(in);
    // Reading up to the end may set the fail bit along with eof, which is a normal finish. A file
    // that never opened fails without eof and is refused, and the current timetable stays.
    if (!in && !in.eof())
    {
        SayCannotOpen(file);
        return false;
    }
    timetable_ = std::move(imported);
    SetModifiedFlag();
    return true;
}

void cTrackDoc::OnExportTimetable()
{
    if (const auto file = platform::CurrentHost().ChooseSaveFile(TimetableFileRequest("Export Timetable as:")))
        ExportTimetable(*file);
}

void cTrackDoc::OnImportTimetable()
{
    if (const auto file = platform::CurrentHost().ChooseOpenFile(TimetableFileRequest("Import Timetable:")))
        ImportTimetable(*file);
}
