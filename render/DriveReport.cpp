/*
 * Collects the rows and points of a drive report and hands out the window that shows it. Each Add
 * extends the HTML, updates the totals and then tells the listener, which therefore sees the
 * finished state. The window comes from a maker installed at run time, and none is made while no
 * maker is set.
 */
#include "render/DriveReport.h"

#include "platform/core/Strings.h"

#include <utility>

namespace
{

DriveReportWindowMaker& InstalledMaker()
{
    static DriveReportWindowMaker maker;
    return maker;
}

} // namespace

void DriveReport::Add(const std::string& row, float points, float possible)
{
    std::size_t from = 0;
    // Only the exact text "<td>" is replaced: in "<tr><td>A" the cell is found at 4, "<tr>" is
    // copied, the styled tag follows and copying resumes at 8.
    for (std::size_t cell = row.find("<td>"); cell != std::string::npos; cell = row.find("<td>", from))
    {
        rows_.append(row, from, cell - from);
        rows_ += "<td style=\"font-size:10pt;\">";
        from = cell + 4;
    }
    rows_.append(row, from);
    score_ += points;
    // Clamped at each step, so 3 points, then -10, then 2 leave 2 and not -5.
    if (score_ < 0.0)
        score_ = 0.0;
    possible_ += possible;
    if (listener_)
        listener_(*this);
}

void DriveReport::Reset()
{
    rows_.clear();
    score_ = 0.0;
    possible_ = 0.0;
}

std::string DriveReport::GetCaption() const
{
    return platform::Format("Drive Report: %d out of %d", static_cast<int>(score_), static_cast<int>(possible_));
}

std::string DriveReport::GetPage() const
{
    return "<html><body style=\"font-family:arial;font-size:10pt;\">" + rows_ + "</body></html>";
}

void SetDriveReportWindowMaker(DriveReportWindowMaker maker)
{
    InstalledMaker() = std::move(maker);
}

std::unique_ptr<DriveReportWindow> MakeDriveReportWindow(CTrackView& view)
{
    const DriveReportWindowMaker& maker = InstalledMaker();
    return maker ? maker(view) : nullptr;
}
