/*
 * Runs the view's train-related windows: the edit dialog, the roster and the drive report. Report
 * lines gather in driveReport_ whether or not a window exists, and the window is made when first
 * shown.
 */
#include "render/TrackView.h"

#include "trains/Train.h"
#include "trains/TrainRoster.h"

void CTrackView::EditTrain()
{
    // A train at the clicked node wins over one on the clicked track, and the followed train comes
    // last.
    CTrain* train = GetTrainOnClickedNode();
    if (train == nullptr)
        train = GetTrainAtClick();
    if (train != nullptr)
        train->GetHead()->OpenEditDialog();
}

void CTrackView::RemoveFromRoster(const CTrain* vehicle)
{
    if (trainRoster_ != nullptr)
        trainRoster_->RemoveTrain(vehicle);
}

void CTrackView::ShowTrainReport(const std::string& text, float points, float possible)
{
    driveReport_.Add(text, points, possible);
}

void CTrackView::HideTrainReport()
{
    driveReport_.Reset();
    if (reportWindow_)
        reportWindow_->ShowReport(driveReport_);
}

void CTrackView::ShowDriveReport()
{
    if (!reportWindow_)
        reportWindow_ = MakeDriveReportWindow(*this);
    // Tested again because making the window may yield none.
    if (reportWindow_)
        reportWindow_->ShowReport(driveReport_);
}

TraceSample CTrackView::MakeTraceSample() const
{
    TraceSample sample;
    const double framesPerSecond = frameRate_.FramesPerSecond();
    // 50 frames a second give 20 ms; a rate of zero gives 0 instead of a division by zero.
    sample.frameMilliseconds = framesPerSecond > 0.0 ? 1000.0 / framesPerSecond : 0.0;
    sample.resourcePercent = resourcePercentage_;
    for (std::size_t phase = 0; phase < sample.phases.size(); ++phase)
        sample.phases[phase] = scenePasses_.GetTiming(static_cast<ScenePasses::Pass>(phase));
    sample.cab = PublishedCabTrace;
    return sample;
}
