#pragma once

#include "render/DialogSwapChain.h"

class CTrackView;
class dPickDialog;
class xDirectX;

// The render record of a picker's preview pane: the pane's swap chain on
// the view's device, made on the first render, and the countdown that makes
// it anew a few renders after the dialog moved or changed size.
class cPickPreview
{
public:
    // Draws the pane once: the picker's DrawPreview with the projection of
    // the pane's shape; the view's camera and projection are put back.
    // False when nothing was drawn (no view, or no target on its device).
    bool Render(dPickDialog& dialog);
    void ScheduleReset() { countdown_ = 10; }
    int GetCountdown() const { return countdown_; }
    bool IsValid() const { return swapChain_.IsValid(); }

private:
    int countdown_ = 0;
    CTrackView* ownerWindow_ = nullptr;
    xDirectX* renderer_ = nullptr;
    xDialogSwapChain swapChain_;
};
