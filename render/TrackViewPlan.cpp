/*
 * Passes map drawing on to the document and the layout map window, and runs the steps of a print
 * job. OnPreparePrinting has to come first, since it creates the printSetup_ that OnBeginPrinting
 * and OnPrint dereference, and OnEndPrinting closes the job. The setup is kept between jobs, so
 * earlier choices are there for the next dialog.
 */
#include "render/TrackView.h"

#include "app/TrackDoc.h"
#include "render/LayoutMapWindow.h"

#include <algorithm>

// The layout as a plan: the layout map window and the printed plan.

bool CTrackView::IsLayoutMapOpen() const
{
    return layoutMap_ != nullptr && layoutMap_->IsMapShown();
}

void CTrackView::InvalidateLayoutMap()
{
    if (IsLayoutMapOpen())
        layoutMap_->InvalidateMap();
}

void CTrackView::DrawMapInto(platform::Canvas& canvas, const platform::ViewMapping& mapping)
{
    document_->GetMap().DrawOnMap(canvas, mapping);
}

void CTrackView::DrawTrainsOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping)
{
    document_->DrawTrainsOnPlan(canvas, mapping);
}

bool CTrackView::OnPreparePrinting(const std::function<bool(PrintSetup&)>& runDialog)
{
    if (!printSetup_)
    {
        printSetup_.emplace();
        SetBoundsToLayout(*printSetup_, *document_);
    }
    PrintSetup& setup = *printSetup_;
    // An area picked with the tool replaces the kept bounds, with fractions dropped by the casts.
    if (toolMode_ == SelectAreaTool)
    {
        // The corners stay in order for the tool too.
        auto& [x1, x2, y1, y2] = selectedArea_;
        if (x2 < x1)
            std::swap(x1, x2);
        if (y2 < y1)
            std::swap(y1, y2);
        setup.WholeLayout = false;
        setup.XMin = static_cast<int>(x1);
        setup.XMax = static_cast<int>(x2);
        setup.YMin = static_cast<int>(y1);
        setup.YMax = static_cast<int>(y2);
    }
    // Remembered so that OnEndPrinting restarts only a simulation that printing itself stopped.
    printPausedSimulation_ = !IsPaused();
    if (printPausedSimulation_)
        OnPause();
    setup.Document = document_;
    if (!runDialog(setup))
    {
        // Refusing the dialog ends the job here, so a simulation paused above runs on again.
        OnEndPrinting();
        return false;
    }
    // The dialog may have switched to the whole layout, and the bounds could still be those of a
    // selected area.
    if (setup.WholeLayout)
        SetBoundsToLayout(setup, *document_);
    return true;
}

int CTrackView::OnBeginPrinting(int deviceWidth, int deviceHeight)
{
    return BeginPrinting(*printSetup_, deviceWidth, deviceHeight);
}

void CTrackView::OnPrint(platform::Canvas& canvas, const PrintInfo& info)
{
    document_->PrintPage(canvas, info, *printSetup_);
}

void CTrackView::OnEndPrinting()
{
    if (printPausedSimulation_)
        OnRun();
    printPausedSimulation_ = false;
}
