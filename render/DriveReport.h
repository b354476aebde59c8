#pragma once

#include <functional>
#include <memory>
#include <string>

class CTrackView;

// The drive report of the followed train: rows of an HTML table with what
// the driver did well or badly, and the points scored out of those possible.
class DriveReport
{
public:
    // An empty row only scores. The score never falls below 0.
    void Add(const std::string& row, float points, float possible);
    // Nothing scored, no rows; the listener is not told.
    void Reset();
    const std::string& GetRows() const { return rows_; }
    double GetScore() const { return score_; }
    double GetPossible() const { return possible_; }
    // "Drive Report: %d out of %d".
    std::string GetCaption() const;
    // The whole page the report window shows, every cell in 10-point type.
    std::string GetPage() const;
    // Told of every row and score added.
    void SetListener(std::function<void(const DriveReport&)> listener) { listener_ = std::move(listener); }

private:
    std::string rows_;
    double score_ = 0.0;
    double possible_ = 0.0;
    std::function<void(const DriveReport&)> listener_;
};

// The window the view shows its drive report in.
class DriveReportWindow
{
public:
    virtual ~DriveReportWindow() = default;
    // Shows the window with the report as it stands.
    virtual void ShowReport(const DriveReport& report) = 0;
    // Draws the window again, without erasing it first.
    virtual void Redraw() = 0;
};

// The program installs its report window; without one the report is kept
// but not shown.
using DriveReportWindowMaker = std::function<std::unique_ptr<DriveReportWindow>(CTrackView& view)>;
void SetDriveReportWindowMaker(DriveReportWindowMaker maker);
std::unique_ptr<DriveReportWindow> MakeDriveReportWindow(CTrackView& view);
